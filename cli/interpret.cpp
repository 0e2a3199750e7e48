#include "cli/interpret.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/signals.h"
#include "exec/exec.h"
#include "exec/tracetext.h"
#include "native/input.h"

namespace {

// scan's bytes from a file descriptor (standard input or the --input file), read as the program
// asks for them: memory stays bounded whatever the input's size.
class DescriptorInput : public exec::ScanInput {
  public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    std::size_t read(char* buf, std::size_t size) override {
        // Repeats only when a signal interrupted the read before any byte arrived.
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return 0;  // an unreadable input ends like an empty one
        }
    }

  private:
    int fd_;
};

// print's bytes to standard output; a failed write is kept and reported at the end (the
// interpreter has no way to stop the program there).
class StdoutOutput : public exec::PrintOutput {
  public:
    void write(std::string_view bytes) override {
        // Keeps the first error only. EIO stands in when errno is 0, so that `failed` is never
        // left at 0 after a short write.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && !failed)
            failed = errno ? errno : EIO;
    }
    int failed = 0;
};

}  // namespace

int interpret(const RunRecord& record, int input, ViewOutput* trace, std::size_t tracelimit) {
    const native::Input in = native::nativeinput(record.translation, record.source());
    DescriptorInput source(input);
    StdoutOutput out;
    exec::Record steps(tracelimit);
    exec::Options options;
    if (trace) options.record = &steps;
    const exec::Outcome outcome = exec::execute(in, source, out, options);
    if (std::fflush(stdout) != 0 && !out.failed) out.failed = errno ? errno : EIO;
    const std::string error = exec::errortext(outcome);
    std::fwrite(error.data(), 1, error.size(), stderr);
    if (trace && !trace->failure() && trace->open()) {
        exec::writetrace(in, steps, outcome,
                         [trace](std::string_view piece) { trace->write(piece); });
        trace->finish();
    }
    // As the native program: a closed pipe ends it as SIGPIPE would, unless ctrans was started
    // with SIGPIPE ignored, which the program would inherit.
    if (out.failed == EPIPE && !signals::pipeignored()) return 128 + SIGPIPE;
    if (out.failed) {
        std::fprintf(stderr, "ctrans: '%s': cannot write: %s\n", kStdoutName,
                     std::strerror(out.failed));
        return 2;
    }
    return outcome.status;
}
