// A fixed table of atomic pointers: a handler reads it without a lock, and a name is in the
// table only while its owner holds it. Every change to the table and every making or removing of
// a name happens inside a naming window, so that a handler that has waited for the open windows
// reads a table nobody changes any more and removes every name there is.
#include "platform/heldtemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// More than any run holds at once (a batch of 1024 jobs holds about three each); a name that
// finds no slot is only not removed by a signal.
std::array<std::atomic<const char*>, 8192> held;
std::atomic<int> openwindows{0};
std::atomic<bool> ending{false};
thread_local int depth = 0;  // the windows this thread holds

int take(const char* path) {
    for (std::size_t i = 0; i < held.size(); ++i) {
        const char* none = nullptr;
        if (held[i].compare_exchange_strong(none, path)) return static_cast<int>(i);
    }
    return -1;
}

constexpr std::string_view kOwner = ".ctrans-";
constexpr std::size_t kTail = 6;

// The process whose temporary `name` is, or 0 when it is no name tempname() makes.
pid_t ownerof(std::string_view name) {
    if (name.size() < kTail + 1 || name[0] != '.') return 0;
    for (char c : name.substr(name.size() - kTail))
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    std::string_view rest = name.substr(0, name.size() - kTail);
    if (rest.back() != '-') return 0;
    rest.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 10 &&
           std::isdigit(static_cast<unsigned char>(rest[rest.size() - 1 - digits])))
        ++digits;
    rest.remove_suffix(digits);
    if (digits == 0 || !rest.ends_with(kOwner) || rest.size() == kOwner.size()) return 0;
    long pid = 0;
    for (char c : name.substr(rest.size(), digits)) pid = pid * 10 + (c - '0');
    return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether `dir` is looked through for the first time in this process.
bool firstlook(const std::filesystem::path& dir) {
    static std::mutex guard;
    static std::set<std::string> seen;
    std::lock_guard lock(guard);
    return seen.insert(dir.lexically_normal().string()).second;
}

}  // namespace

NamingWindow::NamingWindow() noexcept {
    sigset_t ends;
    sigemptyset(&ends);
    for (int sig : kEndingSignals) sigaddset(&ends, sig);
    ::pthread_sigmask(SIG_BLOCK, &ends, &before_);
    openwindows.fetch_add(1);
    // Inside a window of its own the thread goes on: the handler waits for that one to close.
    if (++depth > 1 || !ending.load()) return;
    // A handler is removing the names: this thread makes no more of them.
    --depth;
    openwindows.fetch_sub(1);
    for (;;) ::pause();
}

NamingWindow::~NamingWindow() {
    --depth;
    openwindows.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

HeldTemp::HeldTemp(const std::string& path) : HeldTemp(unheld(path)) {
    hold();
}

HeldTemp HeldTemp::unheld(const std::string& path) {
    HeldTemp t;
    t.path_ = std::make_unique<char[]>(path.size() + 1);
    std::memcpy(t.path_.get(), path.c_str(), path.size() + 1);
    return t;
}

HeldTemp::HeldTemp(HeldTemp&& other) noexcept
    : path_(std::move(other.path_)), slot_(std::exchange(other.slot_, -1)) {}

HeldTemp& HeldTemp::operator=(HeldTemp&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void HeldTemp::hold() noexcept {
    if (!path_ || slot_ >= 0) return;
    NamingWindow window;
    slot_ = take(path_.get());
}

void HeldTemp::unhold() noexcept {
    if (slot_ < 0) return;
    NamingWindow window;
    held[static_cast<std::size_t>(slot_)].store(nullptr);
    slot_ = -1;
}

void HeldTemp::release() noexcept {
    unhold();
    path_.reset();
}

void removeheldtemps() noexcept {
    ending.store(true);
    struct timespec now {
    }, until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += 1;
    while (openwindows.load() > 0) {
        ::sched_yield();
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > until.tv_sec ||
            (now.tv_sec == until.tv_sec && now.tv_nsec > until.tv_nsec))
            break;
    }
    for (auto& slot : held)
        if (const char* p = slot.load()) ::unlink(p);
    for (auto& slot : held)
        if (const char* p = slot.load()) ::rmdir(p);
}

std::string tempname(const std::filesystem::path& target, const std::string& tail) {
    // Built piecewise: GCC 12 warns falsely on "." + a string.
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += kOwner;
    leaf += std::to_string(::getpid());
    leaf += '-';
    leaf += tail;
    return (target.parent_path() / leaf).string();
}

namespace {

// A leftover directory (a build's) holds only files of its own.
void removedirectory(int at, const char* name) {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (DIR* inside = ::fdopendir(fd)) {
        while (const dirent* e = ::readdir(inside)) {
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                ::unlinkat(fd, e->d_name, 0);
        }
        ::closedir(inside);
    } else {
        ::close(fd);
    }
    ::unlinkat(at, name, AT_REMOVEDIR);
}

}  // namespace

void removeleftovers(const std::filesystem::path& dir) noexcept {
    try {
        if (!firstlook(dir)) return;
    } catch (const std::exception&) {
        return;  // memory is short: nothing is removed
    }
    const int at = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return;
    DIR* list = ::fdopendir(at);
    if (!list) {
        ::close(at);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(list)) {
        const pid_t owner = ownerof(e->d_name);
        struct stat st {};
        if (owner == 0 || owner == self || !gone(owner) ||
            ::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        NamingWindow window;
        if (S_ISREG(st.st_mode))
            ::unlinkat(at, e->d_name, 0);
        else if (S_ISDIR(st.st_mode))
            removedirectory(at, e->d_name);
    }
    ::closedir(list);
}

}  // namespace platform
