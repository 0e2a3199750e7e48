// The trace's lines. The stack column is kept as text, in runs of equal cells, and changed by
// each action's cut and pushes, so a line costs its own length and no more; past kShownItems
// items a line takes only the top ones from it. A line is written straight into the text, its
// numbers two digits at a time and its names from a table made once: a format string read for every
// line cost more than all the rest.
#include "views/tracetext.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "lexer/entries.h"
#include "platform/textsink.h"
#include "views/names.h"
#include "views/textbits.h"

namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::string_view kTimes = "\xC3\x97";         // U+00D7 "×"
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026 "…"
constexpr std::string_view kReduce = "reduce ";

// The name of every code from LEX_END (-1) to the last nonterminal; another code by symbolname.
class Names {
  public:
    Names() {
        for (std::int32_t code = LEX_END; code <= IDENT; ++code) names_.push_back(symbolname(code));
    }
    const std::string* first() const { return names_.data(); }

  private:
    std::vector<std::string> names_;
};

const Names& names() {
    static const Names table;
    return table;
}

[[gnu::always_inline]] inline char* put(char* p, std::string_view s) {
    return copyshort(p, s);
}

[[gnu::always_inline]] inline char* put(char* p, std::int64_t v) {
    return decimal(p, v);
}

}  // namespace

TraceText::TraceText(std::function<void(std::string_view)> out)
    : out_(std::move(out)), names_(names().first()) {
    line_.value = std::numeric_limits<std::int64_t>::min();  // no line yet
    constexpr std::string_view header = "step\tline\tstack\tinput\trelation\taction\n";
    char* p = room(header.size());
    size_ = static_cast<std::size_t>(put(p, header) - text_.get());
}

TraceText::~TraceText() = default;

[[gnu::always_inline]] inline std::string_view TraceText::name(std::int32_t code,
                                                               std::string& other) const {
    if (code >= LEX_END && code <= IDENT) [[likely]]
        return names_[code - LEX_END];
    other = symbolname(code);
    return other;
}

std::string_view TraceText::stepnumber() {
    std::size_t i = sizeof step_.text;
    while (i > step_.from && step_.text[i - 1] == '9') step_.text[--i] = '0';
    if (i == step_.from)  // nines only, or no digit yet: one digit more
        step_.text[--step_.from] = '1';
    else
        ++step_.text[i - 1];
    ++step_.value;
    return step_.view();
}

[[gnu::always_inline]] inline std::string_view TraceText::linenumber(std::int32_t line) {
    if (line != line_.value) setline(line);
    return line_.view();
}

void TraceText::setline(std::int32_t line) {
    char digits[kDigits];
    const auto n = static_cast<std::size_t>(put(digits, line) - digits);
    line_.from = static_cast<std::uint8_t>(sizeof line_.text - n);
    std::memcpy(line_.text + line_.from, digits, n);
    line_.value = line;
}

[[gnu::always_inline]] inline char* TraceText::room(std::size_t n) {
    if (size_ + n > capacity_) [[unlikely]]
        widen(n);
    return text_.get() + size_;
}

void TraceText::widen(std::size_t n) {
    flush();
    if (n > capacity_ || !text_) {
        capacity_ = std::max(n, kPiece + (kPiece >> 4));
        text_ = platform::makebuffer(capacity_);
    }
}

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
        stacksize_ = runs_.back().begin == 0 ? 0 : runs_.back().begin - 1;  // and its blank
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
    if (!runs_.empty()) {
        *stackat(stacksize_, 1) = ' ';
        ++stacksize_;
    }
    runs_.push_back({code, 1, stacksize_});
    ++items_;
    writerun(runs_.back());
}

char* TraceText::stackat(std::size_t at, std::size_t n) {
    if (at + n > stackroom_) {
        stackroom_ = std::max({2 * stackroom_, at + n, std::size_t{256}});
        std::unique_ptr<char[]> wider = platform::makebuffer(stackroom_);
        if (at != 0) std::memcpy(wider.get(), stack_.get(), at);
        stack_ = std::move(wider);
    }
    return stack_.get() + at;
}

// Run r, the last one, written anew at its place in the column.
void TraceText::writerun(const Run& r) {
    std::string other;
    const std::string_view text = name(r.code, other);
    char* const start = stackat(r.begin, 2 * text.size() + kTimes.size() + kDigits);
    char* p = put(start, text);
    if (r.cells == 2) {
        *p++ = ' ';
        p = put(p, text);
    } else if (r.cells > 2) {
        p = put(put(p, kTimes), static_cast<std::int64_t>(r.cells));
    }
    stacksize_ = r.begin + static_cast<std::size_t>(p - start);
}

// The stack column: the whole stack, or "…N " and its top kShownItems items.
TraceText::Shown TraceText::shown() const {
    if (items_ <= kShownItems) return {};
    std::size_t r = runs_.size(), items = 0, cells = 0;
    while (items < kShownItems) {
        --r;
        items += TraceText::items(runs_[r]);
        cells += runs_[r].cells;
    }
    std::size_t from = runs_[r].begin;
    if (items > kShownItems) {  // the lower cell of a pair is left out
        from = std::string_view(stack_.get(), stacksize_).find(' ', from) + 1;
        --cells;
    }
    return {from, cells_ - cells};
}

void TraceText::step(const Pass1&, const TraceStep& t) {
    setstack(t);
    std::string other;
    const std::string_view input =
        t.action != TraceAction::end ? name(t.input, other) : std::string_view();
    const std::string_view action = t.action == TraceAction::reduce ? kReduce : actionname(t);
    const Shown s = shown();
    const std::size_t stack = stacksize_ - s.from + kEllipsis.size() + kDigits + 1;
    char* const start = room(5 * kDigits + stack + input.size() + action.size() + 6);
    char* p = put(start, stepnumber());
    *p++ = '\t';
    p = put(p, linenumber(t.line));
    *p++ = '\t';
    if (s.left != 0) {
        p = put(put(p, kEllipsis), static_cast<std::int64_t>(s.left));
        *p++ = ' ';
    }
    p = put(p, std::string_view(stack_.get() + s.from, stacksize_ - s.from));
    *p++ = '\t';
    p = put(p, input);
    *p++ = '\t';
    if (t.relation != kNoRelation) p = put(p, t.relation);
    *p++ = '\t';
    p = put(p, action);
    if (t.action == TraceAction::reduce) p = put(p, t.rule);
    *p++ = '\n';
    size_ += static_cast<std::size_t>(p - start);
    if (size_ >= kPiece) flush();
}

void TraceText::flush() {
    if (size_ != 0) out_(std::string_view(text_.get(), size_));
    size_ = 0;
}
