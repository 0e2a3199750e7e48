// A view's output file or standard output.
#include "shell/viewoutput.h"

#include <cstdio>

// Sends a view's text to standard output when the name is "-", else to a file, whose
// platform::IoError is kept here and not thrown on to the caller.
ViewOutput::ViewOutput(std::string name) : name_(std::move(name)), tostdout_(name_ == "-") {}

template <class Work>
void ViewOutput::guard(Work work) {
    // The first failure discarded the file, so later writes and the close must not touch it.
    if (failure_) return;
    try {
        work();
    } catch (const platform::IoError& e) {
        failure_ = e;
        file_.discard();
    }
}

bool ViewOutput::open() {
    if (tostdout_) return true;
    guard([this] {
        file_.assign(name_);
        file_.rewrite();
    });
    return !failure_;
}

void ViewOutput::write(std::string_view text) {
    if (tostdout_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    guard([this, text] { file_.write(text); });
}

void ViewOutput::finish() {
    if (tostdout_) {
        std::fflush(stdout);
        return;
    }
    guard([this] { file_.close(); });
}
