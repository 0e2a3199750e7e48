// Names of temporary files and directories that exist for the moment, so that a signal that ends
// the process can remove them before it dies (removeheldtemps is safe to call in a handler), and
// the windows in which a thread gives a temporary its name or takes it away: a handler waits for
// them, so that no name is made behind its back while it removes the others.
#pragma once

#include <signal.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// The signals that end a run and are caught so that its temporaries go with it.
inline constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// While one is open on a thread, the ending signals wait on that thread, and removeheldtemps()
// on any other thread waits for it to close. Once removeheldtemps() has begun, a thread that
// opens one (not inside another) waits for the process to end instead. Windows nest. What is done inside one should not allocate: a handler may have stopped another thread
// inside the allocator (removeheldtemps() waits a second at most, all the same).
class NamingWindow {
  public:
    NamingWindow() noexcept;
    ~NamingWindow();
    NamingWindow(const NamingWindow&) = delete;
    NamingWindow& operator=(const NamingWindow&) = delete;

  private:
    sigset_t before_;
};

// A temporary's name, known to removeheldtemps() while held. Letting go does not remove it.
class HeldTemp {
  public:
    HeldTemp() = default;
    // Held at once.
    explicit HeldTemp(const std::string& path);
    // Not yet held: the name is made first (the room for it allocated outside a window).
    static HeldTemp unheld(const std::string& path);
    ~HeldTemp() { release(); }
    HeldTemp(HeldTemp&& other) noexcept;
    HeldTemp& operator=(HeldTemp&& other) noexcept;
    HeldTemp(const HeldTemp&) = delete;
    HeldTemp& operator=(const HeldTemp&) = delete;

    void hold() noexcept;
    // No longer known to removeheldtemps(); the name stays readable until released.
    void unhold() noexcept;
    void release() noexcept;
    bool empty() const { return !path_; }
    const char* c_str() const { return path_ ? path_.get() : ""; }
    char* data() { return path_.get(); }  // for mkstemp, which fills in the XXXXXX

  private:
    std::unique_ptr<char[]> path_;
    int slot_ = -1;
};

// Removes every held name: files first, then directories, once every naming window has closed;
// no window opens after it. Only system calls that a signal handler may make. The last thing a
// process does.
void removeheldtemps() noexcept;

// A hidden temporary's name beside `target`, saying whose it is: ".LEAF.ctrans-PID-" followed by
// `tail` (six characters that make it unique, or "XXXXXX" for mkstemp).
std::string tempname(const std::filesystem::path& target, const std::string& tail);

// Removes from `dir` the hidden temporaries named as tempname() names them (files, and
// directories with the files in them) of processes that no longer exist: what a process killed
// outright left. Those of a live process, and anything else, stay. Each directory is looked
// through once per process.
void removeleftovers(const std::filesystem::path& dir) noexcept;

}  // namespace platform
