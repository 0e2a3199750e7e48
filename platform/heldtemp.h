// Names of temporary files and directories that exist for the moment, so that a signal that ends
// the process can remove them before it dies (removeheldtemps is safe to call in a handler).
#pragma once

#include <memory>
#include <string>

namespace platform {

// A temporary's name, known to removeheldtemps() while held. Letting go does not remove it.
class HeldTemp {
  public:
    HeldTemp() = default;
    explicit HeldTemp(const std::string& path);
    ~HeldTemp() { release(); }
    HeldTemp(HeldTemp&& other) noexcept;
    HeldTemp& operator=(HeldTemp&& other) noexcept;
    HeldTemp(const HeldTemp&) = delete;
    HeldTemp& operator=(const HeldTemp&) = delete;

    void release() noexcept;
    bool empty() const { return !path_; }
    const char* c_str() const { return path_ ? path_.get() : ""; }

  private:
    std::unique_ptr<char[]> path_;
    int slot_ = -1;
};

// Removes every held name: files first, then directories. Only system calls that a signal
// handler may make.
void removeheldtemps() noexcept;

}  // namespace platform
