// The bad characters' facts: the scan for where each stands and the lexeme before it, pass 1's
// actions for when it was the input, and pass 2's messages for whether it got that far.
#include "views/badchars.h"

#include "lexer/scanner.h"
#include "lexer/state.h"

std::vector<BadChar> badchars(std::span<const TraceStep> actions, const std::vector<ScanMark>& scan,
                              const std::vector<Delivered>& messages) {
    std::vector<BadChar> out;
    std::vector<std::size_t> at(scan.size(), 0);  // a bad mark's place in `out`
    std::int32_t lexeme = -1;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const auto mark = static_cast<std::int32_t>(i);
        if (scan[i].code != 0) {
            lexeme = mark;
            continue;
        }
        at[i] = out.size();
        out.push_back({mark, lexeme >= 0 ? scan[asindex(lexeme)].code : Scan().lex, lexeme});
    }
    std::size_t taken = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const TraceStep& a = actions[i];
        if (a.action == TraceAction::end || taken >= scan.size()) break;
        if (scan[taken].code == 0) {
            BadChar& b = out[at[taken]];
            if (b.first < 0) b.first = static_cast<std::int32_t>(i);
            b.last = static_cast<std::int32_t>(i);
        }
        if (a.action == TraceAction::push || a.action == TraceAction::shift) ++taken;
    }
    std::size_t read2 = 0;
    for (const Delivered& m : messages)
        if (m.pass == 2 && m.box && m.text == badcharmsg(m.line)) ++read2;
    for (std::size_t k = 0; k < out.size() && k < read2; ++k) out[k].pass2 = true;
    return out;
}
