// Text put aside while a file is being made and joined to it later: the part of a file that is
// known before the part that must come first in it. On the disk the text waits in an unnamed
// file and is copied by the kernel; in memory it waits in a string.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/textsink.h"

namespace platform {

class Spill : public TextSink {
  public:
    using TextSink::TextSink;
    ~Spill() override = default;
    // Appends all that was written to `out` (a file, or text kept in memory).
    virtual void copyto(TextSink& out) = 0;

    // How many characters were written.
    std::uint64_t length() const { return handedon() + gathered(); }
    // Forgets what was written after the first `n` characters.
    void truncate(std::uint64_t n) {
        const std::uint64_t done = handedon();
        if (n >= done) return dropgathered(static_cast<std::size_t>(n - done));
        dropgathered();
        cut(n);
    }

  protected:
    virtual std::uint64_t handedon() const = 0;
    virtual void cut(std::uint64_t n) = 0;
};

// A spill in memory, with room for `room` characters at once.
std::unique_ptr<Spill> memoryspill(std::size_t room = 0);
// A spill in an unnamed file of directory `dir` (named for error messages by `name`).
std::unique_ptr<Spill> diskspill(const std::filesystem::path& dir, const std::string& name);

}  // namespace platform
