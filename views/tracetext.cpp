// The trace's lines. The stack column is kept as text and changed by each action's cut and
// pushes, so a line costs its own length and no more.
#include "views/tracetext.h"

#include <fmt/format.h>

#include <iterator>

#include "views/names.h"

namespace {

constexpr std::size_t kPiece = 1 << 20;

}  // namespace

TraceText::TraceText(std::function<void(std::string_view)> out) : out_(std::move(out)) {
    text_ = "step\tline\tstack\tinput\trelation\taction\n";
}

TraceText::~TraceText() = default;

void TraceText::setstack(const TraceStep& t) {
    const auto keep = static_cast<std::size_t>(t.keep);
    if (keep < cells_.size()) {
        stack_.resize(cells_[keep] == 0 ? 0 : cells_[keep] - 1);  // less the blank before it
        cells_.resize(keep);
    }
    for (std::int32_t code : t.pushed) {
        if (code == 0) continue;
        if (!cells_.empty()) stack_.push_back(' ');
        cells_.push_back(stack_.size());
        stack_.append(symbolname(code));
    }
}

void TraceText::step(const Pass1&, const TraceStep& t) {
    setstack(t);
    auto out = std::back_inserter(text_);
    fmt::format_to(out, "{}\t{}\t", ++steps_, t.line);
    text_.append(stack_);
    text_.push_back('\t');
    if (t.action != TraceAction::end) text_.append(symbolname(t.input));
    text_.push_back('\t');
    if (t.relation != kNoRelation) fmt::format_to(out, "{}", t.relation);
    text_.push_back('\t');
    if (t.action == TraceAction::reduce)
        fmt::format_to(out, "reduce {}", t.rule);
    else
        text_.append(actionname(t));
    text_.push_back('\n');
    if (text_.size() >= kPiece) flush();
}

void TraceText::flush() {
    if (!text_.empty()) out_(text_);
    text_.clear();
}
