// An output text file. Text is gathered in memory and written in large blocks into a temporary
// file beside the target; close() renames it over the target, so a failed or interrupted write
// never replaces a good file with a partial one.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ioerror.h"

namespace platform {

class TextWriter {
  public:
    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    ~TextWriter();

    void assign(std::filesystem::path name) { name_ = std::move(name); }
    const std::filesystem::path& name() const { return name_; }

    // Creates the file anew (an older one is replaced at close).
    void rewrite();
    void write(std::string_view text) {
        check_open();
        if (len_ + text.size() > kBlock) {
            flush();
            if (text.size() > kBlock) return put(text.data(), text.size());
        }
        std::memcpy(buf_.get() + len_, text.data(), text.size());
        len_ += text.size();
    }
    void write(char c) {
        check_open();
        if (len_ == kBlock) flush();
        buf_[len_++] = c;
    }
    // A decimal integer, right-aligned in `width` characters when width is larger than it.
    void writeint(std::int64_t value, int width = 0);
    // A line end: CR LF.
    void writeln() { write(std::string_view("\r\n", 2)); }
    void writeln(std::string_view text) {
        write(text);
        writeln();
    }
    // Writes what is left, closes the file and puts it in place of the target; when deferred,
    // the finished file waits beside the target until commit() or discard().
    void close();
    bool isopen() const { return fd_ >= 0; }

    // Deferred mode lets several files be written at once and still replace their targets in
    // a fixed order, or not at all.
    void setdeferred(bool deferred) { deferred_ = deferred; }
    void commit();
    // Drops an unfinished or uncommitted file; the target stays as it was.
    void discard() noexcept;

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    void check_open() const {
        if (fd_ < 0) fail_not_open();
    }
    [[noreturn]] void fail_not_open() const;
    void flush();
    void put(const char* p, std::size_t n);

    std::filesystem::path name_;
    std::filesystem::path temp_;
    std::unique_ptr<char[]> buf_;  // kBlock characters, gathered until full
    std::size_t len_ = 0;
    int fd_ = -1;
    bool deferred_ = false;
};

// Writes a whole text as the file `name` (create, write, close).
void writefile(const std::filesystem::path& name, std::string_view text);

}  // namespace platform
