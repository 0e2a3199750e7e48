// A source text file, read one character at a time. The whole file is read into memory when it
// is opened; at the end of the text, and from a byte 26 on, every read gives character 26.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ioerror.h"

namespace platform {

constexpr char kEof = 26;

class TextReader {
public:
    void assign(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Opens the assigned file for reading from its first character.
    void reset();
    // Opens a text held in memory under the given name (tests, fuzzing, a second pass).
    void reset_from(std::shared_ptr<const std::string> text);
    void close();
    bool isopen() const { return open_; }
    // The whole text of the open file (shared, never copied).
    std::shared_ptr<const std::string> text() const { return text_; }

    char readch() {
        if (!open_) fail_not_open();
        if (pos_ >= end_) return kEof;
        char c = (*text_)[pos_];
        if (c == kEof) {
            pos_ = end_;
            return kEof;
        }
        ++pos_;
        return c;
    }

private:
    [[noreturn]] void fail_not_open() const;

    std::string name_;
    std::shared_ptr<const std::string> text_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool open_ = false;
};

}  // namespace platform
