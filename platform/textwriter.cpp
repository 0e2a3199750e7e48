// Output through a temporary file that replaces the target only when it is complete.
#include "platform/textwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform {

namespace {

// New files get the usual permissions (0666 less the umask), as an ordinary create would. The
// umask is read from the kernel's status of the process, never by setting it (which would
// change it for every thread); where that is not to be had, 022 is assumed.
mode_t filemode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0) {
                mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
                break;
            }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

TextWriter::~TextWriter() {
    discard();
}

void TextWriter::rewrite() {
    discard();
    std::string leaf = ".";
    leaf += name_.filename().string();
    leaf += ".XXXXXX";
    std::string pattern = (name_.parent_path() / leaf).string();
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) raise_errno(name_.string(), "cannot create");
    temp_ = path.data();
    fd_ = fd;
    if (::fchmod(fd_, filemode()) != 0) {
        int saved = errno;
        discard();
        errno = saved;
        raise_errno(name_.string(), "cannot create");
    }
    dropgathered();
}

void TextSink::writeint(std::int64_t value, int width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    int len = static_cast<int>(end - digits);
    for (int pad = width - len; pad > 0; --pad) write(' ');
    write(std::string_view(digits, static_cast<std::size_t>(len)));
}

void TextWriter::drain(std::string_view block) {
    if (fd_ < 0) fail_not_open();
    const char* p = block.data();
    std::size_t left = block.size();
    while (left > 0) {
        ssize_t done = ::write(fd_, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            discard();
            errno = saved;
            raise_errno(name_.string(), "cannot write");
        }
        p += done;
        left -= static_cast<std::size_t>(done);
    }
}

void TextWriter::close() {
    if (fd_ < 0) fail_not_open();
    flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        raise_errno(name_.string(), "cannot write");
    }
    if (!deferred_) commit();
}

void TextWriter::commit() {
    if (temp_.empty() || fd_ >= 0) return;
    if (::rename(temp_.c_str(), name_.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        raise_errno(name_.string(), "cannot replace");
    }
    temp_.clear();
}

void TextWriter::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    dropgathered();
}

void TextWriter::fail_not_open() const {
    throw IoError(name_.string(), "cannot write: the file is not open");
}

void writefile(const std::filesystem::path& name, std::string_view text) {
    TextWriter out;
    out.assign(name);
    out.rewrite();
    out.write(text);
    out.close();
}

}  // namespace platform
