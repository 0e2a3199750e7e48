// The trace's lines. The stack column is kept as text, in runs of equal cells, and changed by
// each action's cut and pushes, so a line costs its own length and no more; past kShownItems
// items a line takes only the top ones from it.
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
    cut(static_cast<std::size_t>(t.keep));
    for (std::int32_t code : t.pushed)
        if (code != 0) push(code);
}

// The stack cut to `keep` cells; a run cut short is written again.
void TraceText::cut(std::size_t keep) {
    while (!runs_.empty() && cells_ - runs_.back().cells >= keep) {
        cells_ -= runs_.back().cells;
        items_ -= items(runs_.back());
        stack_.resize(runs_.back().begin == 0 ? 0 : runs_.back().begin - 1);  // and its blank
        runs_.pop_back();
    }
    if (cells_ > keep) {
        items_ -= items(runs_.back());
        runs_.back().cells -= cells_ - keep;
        items_ += items(runs_.back());
        cells_ = keep;
        writerun(runs_.back());
    }
}

void TraceText::push(std::int32_t code) {
    ++cells_;
    if (!runs_.empty() && runs_.back().code == code) {
        items_ -= items(runs_.back());
        ++runs_.back().cells;
        items_ += items(runs_.back());
        writerun(runs_.back());
        return;
    }
    if (!runs_.empty()) stack_.push_back(' ');
    runs_.push_back({code, 1, stack_.size()});
    ++items_;
    writerun(runs_.back());
}

// Run r, the last one, written anew at its place in stack_.
void TraceText::writerun(const Run& r) {
    stack_.resize(r.begin);
    const std::string name = symbolname(r.code);
    stack_.append(name);
    if (r.cells == 2) {
        stack_.push_back(' ');
        stack_.append(name);
    } else if (r.cells > 2) {
        fmt::format_to(std::back_inserter(stack_), "\xC3\x97{}", r.cells);  // U+00D7 "×"
    }
}

// The stack column: the whole stack, or "…N " and its top kShownItems items.
void TraceText::writestack() {
    if (items_ <= kShownItems) {
        text_.append(stack_);
        return;
    }
    std::size_t r = runs_.size(), shown = 0, cells = 0;
    while (shown < kShownItems) {
        --r;
        shown += items(runs_[r]);
        cells += runs_[r].cells;
    }
    std::size_t from = runs_[r].begin;
    if (shown > kShownItems) {  // the lower cell of a pair is left out
        from = stack_.find(' ', from) + 1;
        --cells;
    }
    fmt::format_to(std::back_inserter(text_), "\xE2\x80\xA6{} ", cells_ - cells);  // U+2026 "…"
    text_.append(stack_, from);
}

void TraceText::step(const Pass1&, const TraceStep& t) {
    setstack(t);
    auto out = std::back_inserter(text_);
    fmt::format_to(out, "{}\t{}\t", ++steps_, t.line);
    writestack();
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
