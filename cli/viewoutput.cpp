// A view's output file or standard output.
#include "cli/viewoutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/targets.h"
#include "platform/cpus.h"

// The name is copied into name_ before it is moved into given_, because members are initialized in
// the order the class declares them; that order must stay.
ViewOutput::ViewOutput(std::string name) : name_(name), given_(std::move(name)) {
    if (name_ == "-") {
        name_ = kStdoutName;
        stream_ = stdout;
    }
}

ViewOutput::ViewOutput(std::string label, std::FILE* stream)
    : name_(label), given_(std::move(label)), stream_(stream) {}

// Closes a target that open() opened itself when finish() was not reached.
ViewOutput::~ViewOutput() {
    if (owned_) std::fclose(direct_);
}

// Runs `work` unless a failure is already kept; an IoError becomes that failure and the temporary
// is dropped, so later writes do nothing.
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

// errno is read here, so this must directly follow the failed call; the first failure is the one
// kept.
void ViewOutput::faildirect() {
    if (!failure_) failure_.emplace(name_, std::string("cannot write: ") + std::strerror(errno));
}

bool ViewOutput::open() {
    if (stream_) direct_ = stream_;
    if (direct_ || failure_) return !failure_;
    guard([this] {
        struct stat st {};
        std::filesystem::path target = name_;
        if (::stat(name_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                // stat succeeded and set no error, so errno is set by hand for raise_errno to
                // report.
                errno = EISDIR;
                platform::raise_errno(name_, "cannot create");
            }
            // The existing stream is used, since opening the same file again would write from an
            // offset and buffer of its own.
            if (int fd = streamof(st); fd >= 0) {
                direct_ = fd == STDOUT_FILENO ? stdout : stderr;
                return;
            }
            if (!S_ISREG(st.st_mode)) {
                int fd = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
                if (fd < 0 || !(direct_ = ::fdopen(fd, "w"))) {
                    if (fd >= 0) ::close(fd);
                    platform::raise_errno(name_, "cannot write");
                }
                owned_ = true;
                return;
            }
            struct stat link {};
            std::error_code ec;
            if (::lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                target = std::filesystem::canonical(name_, ec);  // the link stays a link
            if (ec) target = name_;
        } else if (auto refused = badlink(name_)) {
            throw platform::IoError(name_, *refused);  // never replaced by a file of ours
        }
        file_.assign(target);
        file_.rewrite();
    });
    return !failure_;
}

void ViewOutput::write(std::string_view text) {
    if (failure_) return;
    if (direct_) {
        if (std::fwrite(text.data(), 1, text.size(), direct_) != text.size()) faildirect();
        return;
    }
    guard([this, text] { file_.write(text); });
}

void ViewOutput::push() {
    // fwrite may only have filled the buffer, so a full device can show up first at this flush.
    if (direct_ && !failure_ && std::fflush(direct_) != 0) faildirect();
}

void ViewOutput::finish() {
    if (direct_) {
        push();
        if (owned_) {
            // fclose releases the stream even when it fails, so the destructor must not close it
            // again.
            owned_ = false;
            if (std::fclose(direct_) != 0) faildirect();
        }
        direct_ = nullptr;
        return;
    }
    guard([this] { file_.close(); });
}

unsigned viewworkers() {
    // A count of 0 gives 1 worker, 4 gives 4 and 32 gives 8.
    return std::clamp(platform::usablecpus(), 1u, 8u);
}
