// The pass-1 trace as text, written as it goes: UTF-8, LF line ends, tab-separated, the header
// "step line stack input relation action", then one line per action of the recognizer. In the
// stack column three or more equal neighbouring cells are written once as NAME×N
// ("# FUNCLIST×3 int"); two stay two. Of more than kShownItems items (words) only the top
// kShownItems are written, after "…N " with N the number of cells left out: every line is
// bounded, however deep the stack.
#pragma once

#include <functional>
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
    // Hands on what is gathered.
    void flush();

  private:
    // Equal neighbouring cells, written together.
    struct Run {
        std::int32_t code = 0;
        std::size_t cells = 0;
        std::size_t begin = 0;  // where its text begins in stack_
    };

    void setstack(const TraceStep& t);
    void cut(std::size_t keep);
    void push(std::int32_t code);
    void writerun(const Run& r);
    void writestack();
    // The items (words) a run is written as: a pair stays two.
    static std::size_t items(const Run& r) { return r.cells == 2 ? 2 : 1; }

    std::function<void(std::string_view)> out_;
    std::string text_;
    std::string stack_;      // the stack's column, kept as the actions change it
    std::vector<Run> runs_;  // the stack's cells, bottom first
    std::size_t cells_ = 0;  // how many cells the runs hold
    std::size_t items_ = 0;  // how many items stack_ holds
    std::int64_t steps_ = 0;
};
