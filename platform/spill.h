// Text put aside while a file is being made and joined to it later: the part of a file that is
// known before the part that must come first in it. On the disk the text waits in an unnamed
// file and is copied by the kernel; in memory it waits in a string.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/textsink.h"

namespace platform {

class Spill : public TextSink {
  public:
    using TextSink::TextSink;
    ~Spill() override = default;
    // Appends all that was written to `out`.
    virtual void copyto(OutputFile& out) = 0;
};

// A spill in memory.
std::unique_ptr<Spill> memoryspill();
// A spill in an unnamed file of directory `dir` (named for error messages by `name`).
std::unique_ptr<Spill> diskspill(const std::filesystem::path& dir, const std::string& name);

}  // namespace platform
