// A fixed table of atomic pointers: a handler reads it without a lock, and a name is in the
// table only while its owner holds it.
#include "platform/heldtemp.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// More than any run holds at once (a batch of 1024 jobs holds about three each); a name that
// finds no slot is only not removed by a signal.
std::array<std::atomic<const char*>, 8192> held;

int take(const char* path) {
    for (std::size_t i = 0; i < held.size(); ++i) {
        const char* none = nullptr;
        if (held[i].compare_exchange_strong(none, path)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

HeldTemp::HeldTemp(const std::string& path) : path_(std::make_unique<char[]>(path.size() + 1)) {
    std::memcpy(path_.get(), path.c_str(), path.size() + 1);
    slot_ = take(path_.get());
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

void HeldTemp::release() noexcept {
    if (slot_ >= 0) held[static_cast<std::size_t>(slot_)].store(nullptr);
    slot_ = -1;
    path_.reset();
}

void removeheldtemps() noexcept {
    for (auto& slot : held)
        if (const char* p = slot.load()) ::unlink(p);
    for (auto& slot : held)
        if (const char* p = slot.load()) ::rmdir(p);
}

}  // namespace platform
