// A source text file, read one character at a time. The whole file is read into memory when it
// is opened; at the end of the text, and from a byte 26 on, every read gives character 26.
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
    // How many characters were read.
    std::size_t position() const { return pos_; }

    char readch() {
        if (!open_) fail_not_open();
        if (pos_ >= end_) return kEof;
        return data_[pos_++];
    }

    // From character `c` (read already) on, passes over every character below 33 and gives the
    // first one that is not, or the end (26). Counts the line ends passed in `lines`: CR LF, a
    // CR alone and an LF alone each end a line. (The scanner's start, `ch` 13 before the first
    // character, counts as a CR of its own, so it counts the first line.)
    char skipblanks(char c, std::int32_t& lines) {
        std::size_t pos = pos_;
        while (static_cast<unsigned char>(c) < 33 && c != kEof) {
            // c is the character at pos - 1, or the scanner's start when pos is 0.
            if (c == 13 || (c == 10 && (pos < 2 || data_[pos - 2] != 13))) ++lines;
            if (!open_) fail_not_open();
            c = pos < end_ ? data_[pos++] : kEof;
        }
        pos_ = pos;
        return c;
    }

    // The run of characters that begins with the character read last (which must be a real
    // character, not the end) and goes on while `keep` holds. The reader moves past it; the
    // character after the run is read into `next`.
    template <class Keep>
    std::string_view readrun(Keep keep, char& next) {
        std::size_t start = pos_ - 1;
        while (pos_ < end_ && keep(data_[pos_])) ++pos_;
        std::string_view run(data_ + start, pos_ - start);
        next = readch();
        return run;
    }

  private:
    [[noreturn]] void fail_not_open() const;

    std::string name_;
    FileIdentity identity_;
    std::shared_ptr<const std::string> text_;
    const char* data_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;  // the end of the text, or the first byte 26 in it
    bool open_ = false;
};

}  // namespace platform
