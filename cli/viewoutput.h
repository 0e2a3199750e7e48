// Where a view of a run goes: a file named on the command line (relative to the current
// directory), written to a temporary and renamed into place when complete, or "-" for standard
// output. A target that exists and is no regular file (/dev/null, a pipe, a link to one) is
// written to as it is, never replaced, and so is a name for standard output or standard error
// (/dev/stdout); a link to a regular file stays a link, its target replaced; a directory is
// refused. A failure is kept, not thrown, so that the run and the other outputs go on; every
// write and the last flush are checked.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ioerror.h"
#include "platform/textsink.h"
#include "platform/textwriter.h"

class ViewOutput {
  public:
    explicit ViewOutput(std::string name);
    // One of our standard streams, named `label` in a failure.
    ViewOutput(std::string label, std::FILE* stream);
    ~ViewOutput();
    ViewOutput(const ViewOutput&) = delete;
    ViewOutput& operator=(const ViewOutput&) = delete;
    // Creates the temporary; false when it cannot (see failure()).
    bool open();
    void write(std::string_view text);
    // Hands on what is written so far, where it goes straight to its target.
    void push();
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
    // The name in a failure ("standard output" for "-").
    const std::string& name() const { return name_; }
    // The name as given ("-" for standard output).
    const std::string& given() const { return given_; }

  private:
    template <class Work>
    void guard(Work work);
    void faildirect();

    std::string name_, given_;
    std::FILE* stream_ = nullptr;  // standard output or error, when named so
    std::FILE* direct_ = nullptr;  // a stream, or a target that is no regular file
    bool owned_ = false;           // direct_ was opened here
    platform::TextWriter file_;
    std::optional<platform::IoError> failure_;
};

// A view written piece by piece into a ViewOutput. The view gathers its own large blocks, which
// go on at once; only small pieces wait here for flush().
class ViewSink : public platform::TextSink {
  public:
    explicit ViewSink(ViewOutput& out) : TextSink(kStringBlock), out_(out) {}

  protected:
    void drain(std::string_view block) override { out_.write(block); }

  private:
    ViewOutput& out_;
};

// How many workers render a large view at the same time: the CPUs the process may use (its
// affinity mask, which taskset narrows), at most 8, which write faster than a file takes it.
unsigned viewworkers();

// The name standard output goes by in a failure.
inline constexpr const char* kStdoutName = "standard output";
