// The one exception of the file layer: which file failed, and why.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class IoError : public std::runtime_error {
  public:
    IoError(std::string file, std::string reason)
        : std::runtime_error(file + ": " + reason),
          file_(std::move(file)),
          reason_(std::move(reason)),
          sentence_("'" + file_ + "': " + reason_) {}
    // A failure that reads better as a sentence of its own than as "'FILE': REASON".
    IoError(std::string file, std::string reason, std::string sentence)
        : IoError(std::move(file), std::move(reason)) {
        sentence_ = std::move(sentence);
    }
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }
    // What the user is told.
    const std::string& sentence() const { return sentence_; }

  private:
    std::string file_;
    std::string reason_;
    std::string sentence_;
};

// The reason for the current errno, as "what we tried: what the system said".
[[noreturn]] void raise_errno(const std::string& file, const std::string& what);

}  // namespace platform
