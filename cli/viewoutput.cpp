// A view's output file or standard output.
#include "cli/viewoutput.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

ViewOutput::ViewOutput(std::string name) : name_(std::move(name)), tostdout_(name_ == "-") {}

ViewOutput::~ViewOutput() {
    if (direct_ && direct_ != stdout) std::fclose(direct_);
}

template <class Work>
void ViewOutput::guard(Work work) {
    if (failure_) return;
    try {
        work();
    } catch (const platform::IoError& e) {
        failure_ = e;
        file_.discard();
    }
}

bool ViewOutput::open() {
    if (tostdout_) direct_ = stdout;
    if (direct_) return true;
    guard([this] {
        std::error_code ec;
        const auto st = std::filesystem::status(name_, ec);
        if (std::filesystem::is_directory(st)) {
            errno = EISDIR;
            platform::raise_errno(name_, "cannot create");
        }
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
            direct_ = std::fopen(name_.c_str(), "we");
            if (!direct_) platform::raise_errno(name_, "cannot write");
            return;
        }
        file_.assign(name_);
        file_.rewrite();
    });
    return !failure_;
}

void ViewOutput::write(std::string_view text) {
    if (direct_) {
        std::fwrite(text.data(), 1, text.size(), direct_);
        return;
    }
    guard([this, text] { file_.write(text); });
}

void ViewOutput::finish() {
    if (direct_) {
        if (std::fflush(direct_) != 0) failure_.emplace(name_, "cannot write");
        return;
    }
    guard([this] { file_.close(); });
}
