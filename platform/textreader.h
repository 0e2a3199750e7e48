// A source text file, read one character at a time, or in place by the scanner. The whole file is
// read into memory when it is opened; at the end of the text, and from a byte 26 on, every read
// gives character 26.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ioerror.h"

namespace platform {

constexpr char kEof = 26;

// What the file system says of a file when it was read: enough to prove it unchanged since.
struct FileIdentity {
    bool known = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // ns since the epoch
    std::int64_t read = 0;                   // when it was read, ns since the epoch
};

// Whether the file `name` is provably the one `seen` describes, unchanged: it is opened again
// and its device, inode, size, modification and status-change times compared. A file whose
// times fall within kRacyWindow of its reading may have changed within one tick of the clock:
// it is never proved unchanged, nor is one that cannot be opened.
inline constexpr std::int64_t kRacyWindow = 2'000'000'000;
bool unchanged(const std::string& name, const FileIdentity& seen);

// A closed reader's text: the end byte alone.
inline constexpr char kNoText[1] = {kEof};

class TextReader {
  public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    // A moved-from reader is closed (its name stays), never open without a text.
    TextReader(TextReader&& other) noexcept { *this = std::move(other); }
    TextReader& operator=(TextReader&& other) noexcept {
        if (this == &other) return *this;
        name_ = other.name_;
        identity_ = other.identity_;
        text_ = std::move(other.text_);
        data_ = other.data_;
        pos_ = other.pos_;
        end_ = other.end_;
        open_ = other.open_;
        other.close();
        return *this;
    }

    void assign(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Opens the assigned file for reading from its first character.
    void reset();
    // Opens a text held in memory under the given name (tests, fuzzing, a second pass); `seen`
    // says what file it was read from, when it was.
    void reset_from(std::shared_ptr<const std::string> text, const FileIdentity& seen = {});
    void close() noexcept;
    bool isopen() const { return open_; }
    // The file as reset() found it (not known for a text from memory).
    const FileIdentity& identity() const { return identity_; }
    // The whole text of the open file (shared, never copied).
    std::shared_ptr<const std::string> text() const { return text_; }

    // The text as the reader gives it: up to its end or its first byte 26.
    std::string_view readable() const { return {data_, end_}; }

    char readch() {
        if (!open_) fail_not_open();
        if (pos_ >= end_) return kEof;
        return data_[pos_++];
    }

    // For the scanner, which reads the bytes in a loop of its own: the text's first byte (a
    // closed reader's text is no bytes), and how far it was read, which the scanner moves. The
    // byte at the end of the readable text is a 26 or the NUL behind the string's last byte, so
    // a loop over the bytes stops there without testing a bound; a scanner may stand one byte
    // past it, having read it.
    const char* bytes() const { return data_; }
    std::size_t position() const { return pos_; }
    void moveto(std::size_t pos) { pos_ = pos; }
    // Raises the input/output error when the reader is not open (a scanner that met the end).
    void checkopen() const {
        if (!open_) fail_not_open();
    }

  private:
    [[noreturn]] void fail_not_open() const;

    std::string name_;
    FileIdentity identity_;
    std::shared_ptr<const std::string> text_;
    const char* data_ = kNoText;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;  // the end of the text, or the first byte 26 in it
    bool open_ = false;
};

}  // namespace platform
