// Where a view of a run goes: a file named on the command line (relative to the current
// directory), written to a temporary and renamed into place when complete, or "-" for standard
// output. A target that exists and is no regular file (/dev/null, a pipe) is written to as it
// is, never replaced; a directory is refused. A failure is kept, not thrown, so that the run
// and the other outputs go on.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ioerror.h"
#include "platform/textwriter.h"

class ViewOutput {
  public:
    explicit ViewOutput(std::string name);
    ~ViewOutput();
    ViewOutput(const ViewOutput&) = delete;
    ViewOutput& operator=(const ViewOutput&) = delete;
    // Creates the temporary; false when it cannot (see failure()).
    bool open();
    void write(std::string_view text);
    // Puts the file in place.
    void finish();
    // Refuses the target: it stays as it was, and what was written is dropped.
    void refuse(const std::string& reason) {
        failure_.emplace(name_, reason);
        file_.discard();
    }
    // Drops what was written; the target stays as it was.
    void drop() noexcept { file_.discard(); }
    const std::optional<platform::IoError>& failure() const { return failure_; }
    const std::string& name() const { return name_; }

  private:
    template <class Work>
    void guard(Work work);

    std::string name_;
    bool tostdout_;
    std::FILE* direct_ = nullptr;  // standard output, or a target that is no regular file
    platform::TextWriter file_;
    std::optional<platform::IoError> failure_;
};
