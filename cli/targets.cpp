/*
 * Decides whether two output names reach the same file. Each name is reduced to a canonical path,
 * or to an empty one when it may be shared, and TakenNames compares these paths, while device and
 * inode numbers tell whether a file is one of the standard streams.
 */
#include "cli/targets.h"

#include <unistd.h>

#include <system_error>

namespace {

bool isstream(const struct stat& st, int fd) {
    struct stat s {};
    return ::fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino;
}

}  // namespace

int streamof(const struct stat& st) {
    // When both streams go to one file, standard output is the answer.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (isstream(st, fd)) return fd;
    return -1;
}

namespace {

// The file a name stands for; empty for one that any number of outputs may share.
std::filesystem::path identity(const std::string& name) {
    if (name == "-") return {};
    struct stat st {};
    // A name that does not exist yet fails stat and goes on to the path below, which
    // weakly_canonical resolves as far as it exists.
    if (::stat(name.c_str(), &st) == 0 &&
        ((!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) || streamof(st) >= 0))
        return {};
    std::error_code ec;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
}

}  // namespace

bool isstandardoutput(const std::string& name) {
    struct stat st {};
    return name == "-" || (::stat(name.c_str(), &st) == 0 && isstream(st, STDOUT_FILENO));
}

void TakenNames::add(const std::string& name, std::string what) {
    if (auto id = identity(name); !id.empty()) taken_.emplace_back(std::move(id), std::move(what));
}

std::optional<std::string> TakenNames::take(const std::string& name, std::string what) {
    const std::filesystem::path id = identity(name);
    if (id.empty()) return std::nullopt;
    for (const auto& [other, holder] : taken_)
        if (other == id) return "not written: it is " + holder;
    taken_.emplace_back(id, std::move(what));
    return std::nullopt;
}
