// Reading a source file whole, with the system's reason on failure.
#include "platform/textreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

void raise_errno(const std::string& file, const std::string& what) {
    throw IoError(file, what + ": " + std::strerror(errno));
}

namespace {

// Reads all of an open descriptor; closes it in every case. `size`, the file's size as reset
// found it, only sizes the buffer: the read goes on to the end of the file whatever it is.
std::string read_all(int fd, const std::string& name, std::size_t size) {
    std::string text;
    text.reserve(size);
    char block[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            raise_errno(name, "cannot read");
        }
        if (got == 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::int64_t ns(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileIdentity identityof(const struct stat& st) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim),
            ns(now)};
}

}  // namespace

bool unchanged(const std::string& name, const FileIdentity& seen) {
    if (!seen.known) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!stated || !S_ISREG(st.st_mode)) return false;
    const FileIdentity now = identityof(st);
    return now.device == seen.device && now.inode == seen.inode && now.size == seen.size &&
           now.modified == seen.modified && now.changed == seen.changed &&
           seen.read - std::max(seen.modified, seen.changed) > kRacyWindow;
}

void TextReader::reset() {
    close();
    if (name_.empty()) throw IoError("(no file)", "no source file was chosen");
    // Not blocking on open: a pipe or a device named as a source is refused, not waited for.
    int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) raise_errno(name_, "cannot open for reading");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        if (dir) {
            errno = EISDIR;
            raise_errno(name_, "cannot read");
        }
        throw IoError(name_, "cannot read: not a regular file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);  // never negative for a regular file
    const FileIdentity seen = identityof(st);
    reset_from(std::make_shared<const std::string>(read_all(fd, name_, size)), seen);
}

void TextReader::reset_from(std::shared_ptr<const std::string> text, const FileIdentity& seen) {
    identity_ = seen;
    text_ = std::move(text);
    data_ = text_->data();
    pos_ = 0;
    const void* eof = std::memchr(data_, kEof, text_->size());
    end_ = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - data_) : text_->size();
    open_ = true;
}

void TextReader::close() noexcept {
    open_ = false;
    text_.reset();
    data_ = kNoText;
    pos_ = end_ = 0;
}

void TextReader::fail_not_open() const {
    throw IoError(name_.empty() ? "(no file)" : name_, "cannot read: the file is not open");
}

}  // namespace platform
