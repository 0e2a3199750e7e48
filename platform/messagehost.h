// The host of the text front ends (the command line, the playground): every box and log line of
// a run, one UTF-8 line each in the order they come, gathered and written in large pieces to a
// stream (standard error), or only kept (a batch run's messages.txt, the playground's messages).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/encoding.h"
#include "platform/host.h"

namespace platform {

class MessageHost : public Host {
  public:
    // `out` null: the text is only kept.
    explicit MessageHost(std::FILE* out = nullptr) : out_(out) {}
    ~MessageHost() override { flush(); }
    void logline(int, const std::string& text) override { put(cp1251_to_utf8(text)); }
    void messagebox(const std::string& text) override { put(cp1251_to_utf8(text)); }
    // The end of a run is the end of the command: no notice for it.
    void finishbox(const std::string&) override {}
    void showfile(const std::filesystem::path&) override {}

    void put(const std::string& line) {
        text.append(line);
        text.push_back('\n');
        if (out_ && text.size() >= (1 << 16)) flush();
    }
    // Writes what is gathered to the stream (a long log must not cost a system call a line).
    void flush() {
        if (!out_) return;
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fflush(out_);
        text.clear();
    }

    std::string text;  // what is not yet written (all of it without a stream)

  private:
    std::FILE* out_;
};

}  // namespace platform
