// Output through a temporary file that replaces the target only when it is complete.
#include "platform/textwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// New files get the usual permissions (0666 less the umask), as an ordinary create would. The
// umask can only be read by setting it, for the whole process, so it is read once at start-up,
// before any thread runs.
mode_t readmode() {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}
const mode_t kFileMode = readmode();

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
    if (::fchmod(fd_, kFileMode) != 0) {
        int saved = errno;
        discard();
        errno = saved;
        raise_errno(name_.string(), "cannot create");
    }
    if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(kBlock);
    len_ = 0;
}

void TextWriter::writeint(std::int64_t value, int width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    int len = static_cast<int>(end - digits);
    check_open();
    for (int pad = width - len; pad > 0; --pad) write(' ');
    write(std::string_view(digits, static_cast<std::size_t>(len)));
}

void TextWriter::flush() {
    put(buf_.get(), len_);
    len_ = 0;
}

void TextWriter::put(const char* p, std::size_t left) {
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
    check_open();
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
    len_ = 0;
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
