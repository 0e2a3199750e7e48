#include "cli/interpret.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "exec/exec.h"
#include "exec/tracetext.h"
#include "native/input.h"
#include "platform/filestore.h"

namespace {

// scan's bytes from a file descriptor (standard input).
class DescriptorInput : public exec::ScanInput {
  public:
    explicit DescriptorInput(int fd) : fd_(fd) {}
    std::size_t read(char* buf, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return 0;  // an unreadable input ends like an empty one
        }
    }

  private:
    int fd_;
};

// print's bytes to standard output; a failed write is kept and reported at the end.
class StdoutOutput : public exec::PrintOutput {
  public:
    void write(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && !failed)
            failed = errno ? errno : EIO;
    }
    int failed = 0;
};

}  // namespace

int interpret(const RunRecord& record, const std::string& input, ViewOutput* trace,
              std::size_t tracelimit) {
    const native::Input in = native::nativeinput(record.translation, record.source());
    std::shared_ptr<const std::string> text;
    std::unique_ptr<exec::ScanInput> source;
    if (input.empty()) {
        source = std::make_unique<DescriptorInput>(STDIN_FILENO);
    } else {
        try {
            text = platform::DiskStore(".").read(input);
        } catch (const platform::IoError& e) {
            std::fprintf(stderr, "ctrans: %s\n", e.sentence().c_str());
            return 2;
        }
        source = std::make_unique<exec::TextScanInput>(*text);
    }
    StdoutOutput out;
    exec::Record steps(tracelimit);
    exec::Options options;
    if (trace) options.record = &steps;
    const exec::Outcome outcome = exec::execute(in, *source, out, options);
    if (std::fflush(stdout) != 0 && !out.failed) out.failed = errno ? errno : EIO;
    const std::string error = exec::errortext(outcome);
    std::fwrite(error.data(), 1, error.size(), stderr);
    if (trace && !trace->failure() && trace->open()) {
        exec::writetrace(in, steps, outcome,
                         [trace](std::string_view piece) { trace->write(piece); });
        trace->finish();
    }
    if (out.failed) {
        std::fprintf(stderr, "ctrans: '%s': cannot write: %s\n", kStdoutName,
                     std::strerror(out.failed));
        return 2;
    }
    return outcome.status;
}
