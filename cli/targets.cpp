#include "cli/targets.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

bool isstream(const struct stat& st, int fd) {
    struct stat s {};
    return ::fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino;
}

// The file a name reaches, through links and relative paths, as far as it exists; empty when
// that cannot be found.
std::filesystem::path canonicalpath(const std::string& name) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
}

// A regular file or directory that is none of our standard streams: one output's alone.
bool ownfile(const struct stat& st) {
    return (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && streamof(st) < 0;
}

}  // namespace

int streamof(const struct stat& st) {
    // When both streams go to one file, standard output is the answer.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (isstream(st, fd)) return fd;
    return -1;
}

std::optional<std::string> badlink(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(name.c_str(), &st) == 0)
        return std::nullopt;
    if (errno == ENOENT) return "a link to a missing file";
    return std::string("cannot create: ") + std::strerror(errno);  // a loop of links
}

// The file a name stands for; nothing for one that any number of outputs may share.
std::optional<TakenNames::Taken> TakenNames::identity(const std::string& name) {
    if (name == "-") return std::nullopt;
    Taken t;
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (!ownfile(st)) return std::nullopt;
        t.device = st.st_dev;
        t.inode = st.st_ino;
        t.exists = true;
    }
    t.path = canonicalpath(name);
    return t;
}

TargetName::TargetName(const std::string& name) {
    struct stat st {};
    if (name == "-") {
        shared_ = true;
    } else if (::stat(name.c_str(), &st) == 0) {
        shared_ = !ownfile(st);
        exists_ = true;
        device_ = st.st_dev;
        inode_ = st.st_ino;
    } else {
        path_ = canonicalpath(name);
    }
}

bool TargetName::is(const std::string& other) const {
    if (shared_ || other == "-") return false;
    struct stat st {};
    if (::stat(other.c_str(), &st) == 0)
        return exists_ && st.st_dev == device_ && st.st_ino == inode_;
    if (exists_ || path_.empty()) return false;
    // Neither exists: a canonical path ends in the name's own last part, unless that is "." or
    // "..", so another last part cannot reach the target.
    const std::filesystem::path last = std::filesystem::path(other).filename();
    if (!last.empty() && last != "." && last != ".." && last != path_.filename()) return false;
    return canonicalpath(other) == path_;
}

bool TakenNames::Taken::same(const Taken& other) const {
    if (exists && other.exists) return device == other.device && inode == other.inode;
    return !path.empty() && path == other.path;
}

bool isstandardoutput(const std::string& name) {
    struct stat st {};
    return name == "-" || (::stat(name.c_str(), &st) == 0 && isstream(st, STDOUT_FILENO));
}

void TakenNames::add(const std::string& name, std::string what) {
    if (auto id = identity(name)) {
        id->what = std::move(what);
        taken_.push_back(std::move(*id));
    }
}

void TakenNames::add(const struct stat& st, std::string what) {
    if (S_ISREG(st.st_mode)) taken_.push_back({{}, st.st_dev, st.st_ino, true, std::move(what)});
}

std::optional<std::string> TakenNames::take(const std::string& name, std::string what) {
    if (auto refused = badlink(name)) return refused;
    auto id = identity(name);
    if (!id) return std::nullopt;
    for (const Taken& other : taken_)
        if (other.same(*id)) return "not written: it is " + other.what;
    id->what = std::move(what);
    taken_.push_back(std::move(*id));
    return std::nullopt;
}
