// Text out, gathered in memory and handed on in large blocks: to a file (TextWriter) or to a
// string (StringSink). Every product of a run renders itself
// into one, so a stage never knows whether its text goes to the disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A buffer of n characters, left unset where the library allows it.
inline std::unique_ptr<char[]> makebuffer(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(n);
#else
    return std::make_unique<char[]>(n);
#endif
}

// Copies n characters. Most pieces written are a few characters long (a name, a register, a line
// end), which fixed-size moves copy without a call; every read stays inside [from, from + n).
inline void putshort(char* to, const char* from, std::size_t n) {
    if (n > 16) return static_cast<void>(std::memcpy(to, from, n));
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

class TextSink {
  public:
    // Gathers up to `block` characters before handing them on: a file wants large blocks, a
    // string small ones (a large block would only cost fresh memory).
    explicit TextSink(std::size_t block = kFileBlock) : block_(block) {}
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    virtual ~TextSink() = default;

    // Inline where it is called: the writers call it for every piece of every line.
    [[gnu::always_inline]] void write(std::string_view text) {
        const std::size_t n = text.size();
        if (buf_ && len_ + n <= block_) [[likely]] {
            putshort(buf_.get() + len_, text.data(), n);
            len_ += n;
            return;
        }
        writefull(text);
    }
    void write(char c) {
        if (len_ == block_) flush();
        if (!buf_) buf_ = makebuffer(block_);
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
    // Room for n characters written in place, followed by advance(as many as were written):
    // a writer that renders many lines at once renders them straight into the block. Null
    // when n is more than a block holds.
    char* room(std::size_t n) {
        if (n > block_) return nullptr;
        if (len_ + n > block_) flush();
        if (!buf_) buf_ = makebuffer(block_);
        return buf_.get() + len_;
    }
    void advance(std::size_t n) { len_ += n; }
    // How many characters are gathered and not yet handed on.
    std::size_t gathered() const { return len_; }
    // Hands on what is gathered.
    void flush() {
        if (len_ == 0) return;
        const std::size_t n = len_;
        len_ = 0;
        drain(std::string_view(buf_.get(), n));
    }

    static constexpr std::size_t kFileBlock = 1 << 20;
    static constexpr std::size_t kStringBlock = 1 << 12;

  protected:
    // Takes a block of text; may throw (a write error of a file).
    virtual void drain(std::string_view block) = 0;
    // Forgets what is gathered and not yet handed on (past its first `keep` characters).
    void dropgathered(std::size_t keep = 0) noexcept { len_ = keep < len_ ? keep : len_; }

  private:
    // write() when the block is full or not made yet.
    [[gnu::noinline]] void writefull(std::string_view text) {
        const std::size_t n = text.size();
        if (len_ + n > block_) {
            flush();
            if (n > block_) return drain(text);
        }
        if (!buf_) buf_ = makebuffer(block_);
        std::memcpy(buf_.get() + len_, text.data(), n);
        len_ += n;
    }

    std::size_t block_;
    std::unique_ptr<char[]> buf_;  // block_ characters, made at the first write
    std::size_t len_ = 0;
};

// A file being written. Nothing replaces its target before close(); a deferred one waits,
// finished, until commit() or discard().
class OutputFile : public TextSink {
  public:
    using TextSink::TextSink;
    ~OutputFile() override = default;
    virtual void close() = 0;
    virtual void commit() = 0;
    virtual void discard() noexcept = 0;
};

// Into a string held by the sink: flush(), then read `text`.
class StringSink : public TextSink {
  public:
    StringSink() : TextSink(kStringBlock) {}
    std::string text;
    ~StringSink() override = default;
    // What was written, whole.
    std::string& take() {
        flush();
        return text;
    }

  protected:
    void drain(std::string_view block) override { text.append(block); }
};

}  // namespace platform
