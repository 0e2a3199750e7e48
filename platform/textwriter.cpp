// Output through a temporary file that replaces the target only when it is complete.
#include "platform/textwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A file this small has no room reserved ahead (see RoomAhead).
[[maybe_unused]] constexpr off_t kSmallFile = off_t{1} << 20;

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

// Six random characters that make a temporary's name unique.
std::string uniquetail() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed =
        (std::uint64_t{std::random_device{}()} << 32) ^ static_cast<std::uint64_t>(::getpid());
    std::uint64_t n = seed + 0x9e3779b97f4a7c15ULL * ++counter;  // splitmix64
    n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ULL;
    n = (n ^ (n >> 27)) * 0x94d049bb133111ebULL;
    n ^= n >> 31;
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tail;
    for (int i = 0; i < 6; ++i, n /= 62) tail += kDigits[n % 62];
    return tail;
}

// The way to an open unnamed file: through /proc, or by its descriptor (which needs a
// privilege) where /proc is not there.
int linkfd(int fd, const std::string& proc, const std::filesystem::path& name) {
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
}

}  // namespace

TextWriter::~TextWriter() {
    discard();
}

void TextWriter::fail(const char* what) {
    int saved = errno;
    discard();
    errno = saved;
    raise_errno(name_.string(), what);
}

void TextWriter::rewrite() {
    discard();
    const std::filesystem::path dir = name_.has_parent_path() ? name_.parent_path() : ".";
    removeleftovers(dir);
    // An unnamed file is named later through /proc/self/fd (or AT_EMPTY_PATH, which needs a
    // privilege): without /proc, only named temporaries.
    static const bool canname = ::access("/proc/self/fd", X_OK) == 0;
    fd_ = canname ? ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    if (!canname || (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)))
        makenamed();
    if (fd_ < 0) fail("cannot create");
    written_ = 0;
    room_ = RoomAhead{};
    finished_ = false;
    dropgathered();
}

// Where the file system has no unnamed files: a named temporary, held for a signal to remove.
void TextWriter::makenamed() {
    HeldTemp temp = HeldTemp::unheld(tempname(name_, "XXXXXX"));
    {
        NamingWindow window;
        fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd_ < 0) return;
        temp.hold();
    }
    temp_ = std::move(temp);
    if (::fchmod(fd_, filemode()) != 0) fail("cannot create");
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
    if (fd_ < 0 || finished_) fail_not_open();
    room_.before(fd_, written_ + static_cast<off_t>(block.size()));
    const char* p = block.data();
    std::size_t left = block.size();
    written_ += static_cast<off_t>(left);
    while (left > 0) {
        ssize_t done = ::write(fd_, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += done;
        left -= static_cast<std::size_t>(done);
    }
}

std::int64_t TextWriter::append(int fd, std::int64_t size) {
    flush();
    if (fd_ < 0 || finished_) fail_not_open();
    off_t from = 0;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    room_.before(fd_, written_ + static_cast<off_t>(size));
    while (from < size) {
        ssize_t n =
            ::copy_file_range(fd, &from, fd_, nullptr, static_cast<std::size_t>(size - from), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // not here (another file system, an old kernel)
    }
#else
    (void)fd;
    (void)size;
#endif
    written_ += from;
    return from;
}

void TextWriter::close() {
    if (fd_ < 0 || finished_) fail_not_open();
    flush();
    room_.release(fd_, written_);
    finished_ = true;
    if (temp_.empty()) {
        if (!deferred_) commit();
        return;  // an unnamed file stays open until it gets its name
    }
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail("cannot write");
    if (!deferred_) commit();
}

// Gives the finished unnamed file its name: the target's own when there is none yet (then no
// temporary is ever named), else `spare`, a temporary name beside it, made as late as can be. A
// small file's data is sent on its way to the disk first: ext4 would find its blocks inside the
// rename (which it does for a file renamed over another one); a large one has its room already.
void TextWriter::linkunnamed(const std::string& proc, HeldTemp& spare) {
    if (linkfd(fd_, proc, name_) == 0) {
        closeunnamed();
        return;
    }
    if (errno != EEXIST) fail("cannot create");
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (written_ <= kSmallFile) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    for (int tries = 0;; ++tries) {
        spare.hold();
        if (linkfd(fd_, proc, spare.c_str()) == 0) break;
        spare.unhold();
        if (errno != EEXIST || tries == 100) fail("cannot create");
        spare = HeldTemp::unheld(tempname(name_, uniquetail()));  // taken: another, rarely
    }
    temp_ = std::move(spare);
    closeunnamed();
}

void TextWriter::closeunnamed() {
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail("cannot write");
}

std::string TextWriter::toolpath() const {
    return temp_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : std::string(temp_.c_str());
}

// The name is made, moved into place and let go in one naming window: a signal that ends the
// process meanwhile removes what is left of it only once it is done. What the window needs is
// made before it. The file replaced is held open across the rename, so that the kernel frees it
// after the window rather than inside the rename.
void TextWriter::commit() {
    if (!finished_) return;
    struct Replaced {
        int fd = -1;
        ~Replaced() {
            if (fd >= 0) ::close(fd);
        }
    } replaced;
    const std::string proc = fd_ >= 0 ? toolpath() : std::string();
    HeldTemp spare = fd_ >= 0 ? HeldTemp::unheld(tempname(name_, uniquetail())) : HeldTemp();
    {
        NamingWindow window;
#ifdef O_PATH
        replaced.fd = ::open(name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
        if (fd_ >= 0) linkunnamed(proc, spare);
        if (!temp_.empty()) {
            if (::rename(temp_.c_str(), name_.c_str()) != 0) fail("cannot replace");
            temp_.unhold();
        }
    }
    temp_.release();
    finished_ = false;
}

void TextWriter::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        NamingWindow window;
        ::unlink(temp_.c_str());
        temp_.unhold();
    }
    temp_.release();
    finished_ = false;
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
