// The pass-1 trace as text, written as it goes: UTF-8, LF line ends, tab-separated, the header
// "step line stack input relation action", then one line per action of the recognizer. In the
// stack column three or more equal neighbouring cells are written once as NAME×N
// ("# FUNCLIST×3 int"); two stay two. Of more than kShownItems items (words) only the top
// kShownItems are written, after "…N " with N the number of cells left out: every line is
// bounded, however deep the stack.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "precedence/trace.h"

inline constexpr std::size_t kShownItems = 64;

class TraceText : public TraceSink {
  public:
    // `out` takes the text a piece at a time.
    explicit TraceText(std::function<void(std::string_view)> out);
    ~TraceText() override;
    void step(const Pass1& p, const TraceStep& t) override;
    bool readspass() const override { return false; }
    // Hands on what is gathered.
    void flush();

  private:
    // Equal neighbouring cells, written together.
    struct Run {
        std::int32_t code = 0;
        std::size_t cells = 0;
        std::size_t begin = 0;  // where its text begins in the column
    };
    // What a line shows of the stack: the column from `from`, after "…left " when left is not 0.
    struct Shown {
        std::size_t from = 0, left = 0;
    };

    void setstack(const TraceStep& t);
    void cut(std::size_t keep);
    void push(std::int32_t code);
    void writerun(const Run& r);
    Shown shown() const;
    // Room for n characters of the stack's column from `at`, those before it kept.
    char* stackat(std::size_t at, std::size_t n);
    // Room for n more characters at the end of the text.
    char* room(std::size_t n);
    void widen(std::size_t n);
    // The items (words) a run is written as: a pair stays two.
    static std::size_t items(const Run& r) { return r.cells == 2 ? 2 : 1; }
    // A number written again and again, in decimal: the step's, counted up in place, and the
    // line's, which stays for many steps.
    struct Decimal {
        std::int64_t value = 0;
        std::uint8_t from = sizeof text;  // the digits are text[from..]
        char text[23];
        std::string_view view() const { return {text + from, sizeof text - from}; }
    };
    std::string_view stepnumber();
    // The name of a symbol code (`other` holds one past the table).
    std::string_view name(std::int32_t code, std::string& other) const;
    std::string_view linenumber(std::int32_t line);
    void setline(std::int32_t line);

    std::function<void(std::string_view)> out_;
    std::unique_ptr<char[]> text_;  // the lines not yet handed on
    std::size_t size_ = 0, capacity_ = 0;
    // The stack's column, kept as the actions change it: stacksize_ characters written.
    std::unique_ptr<char[]> stack_;
    std::size_t stacksize_ = 0, stackroom_ = 0;
    std::vector<Run> runs_;  // the stack's cells, bottom first
    std::size_t cells_ = 0;  // how many cells the runs hold
    std::size_t items_ = 0;  // how many items stack_ holds
    Decimal step_, line_;
    const std::string* names_;  // the name of each code from LEX_END up to the last nonterminal
};
