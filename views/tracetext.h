// The pass-1 trace as text, written as it goes: UTF-8, LF line ends, tab-separated, the header
// "step line stack input relation action", then one line per action of the recognizer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "precedence/trace.h"

class TraceText : public TraceSink {
  public:
    // `out` takes the text a piece at a time.
    explicit TraceText(std::function<void(std::string_view)> out);
    ~TraceText() override;
    void step(const Pass1& p, const TraceStep& t) override;
    // Hands on what is gathered.
    void flush();

  private:
    void setstack(const TraceStep& t);

    std::function<void(std::string_view)> out_;
    std::string text_;
    std::string stack_;               // the stack's column, kept as the actions change it
    std::vector<std::size_t> cells_;  // where each cell's name begins in stack_
    std::int64_t steps_ = 0;
};
