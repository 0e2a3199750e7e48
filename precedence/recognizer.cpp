// Pass 1: pulls lexeme codes from the scanner, shifts and reduces them on a stack of grammar
// symbols by the precedence matrix and the conflict triples, and gives `errflag` with at most one
// log line ("Error1" .. "Error4"). It stops at the end of the source without reducing what is left.
#include "precedence/recognizer.h"

#include "grammar/grammar.h"
#include "grammar/triples.h"
#include "lexer/scanner.h"

namespace {

constexpr std::int32_t kEqual = 100, kLess = 30, kGreater = -10;
constexpr std::int32_t kEqualLess = 130, kEqualGreater = 90;

// Stack cell i; every cell outside the stack reads as empty, so handles and rules may be compared
// past the top without a bounds test at each use.
inline std::int32_t cell(const State& s, std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= s.stack.size()) return 0;
    return s.stack[static_cast<std::size_t>(i)];
}

inline void setcell(State& s, std::int32_t i, std::int32_t code) {
    const auto at = static_cast<std::size_t>(i);
    if (at >= s.stack.size()) s.stack.resize(at + 1, 0);
    s.stack[at] = code;
}

// The relation of the stacked cell below `at` and the cell at `at`; nothing lies below cell 0.
inline std::int32_t relbelow(const State& s, std::int32_t at) {
    return at <= 0 ? 0 : relation(s, cell(s, at - 1), cell(s, at));
}

// One search and one reduction, as every reduce of a step does; false when either failed.
bool reduce(State& s) {
    s.hlen = 1;
    findhandle(s);
    if (s.errflag != 0) return false;
    matchrule(s, s.hlen - 1);
    return s.errflag == 0;
}

// "{" STMTLIST ";" "}" becomes BLOCK: the search from "}" stops at STMTLIST (the LTR triple
// "{" STMTLIST ";"), so the handle is widened by the cell below it.
bool closebrace(State& s) {
    s.hlen = 1;
    findhandle(s);
    if (s.errflag != 0) return false;
    --s.hp;
    ++s.hlen;
    matchrule(s, s.hlen - 1);
    return s.errflag == 0;
}

// A function's block closed before the next function: BLOCK, then its parameter part (which
// swallows the BLOCK as a handle one longer than the rule, so it is pushed back), then FUNC and
// FUNCLIST. No relation reaches from "}" to "int" or "void", hence the fixed sequence.
bool closefunction(State& s) {
    if (!closebrace(s)) return false;
    s.rel = relbelow(s, s.hp);
    if (!reduce(s)) return false;
    ++s.sp;
    ++s.hp;
    setcell(s, s.sp, BLOCK);
    s.rel = relbelow(s, s.hp);
    return reduce(s) && reduce(s);
}

// Any other closed block: BLOCK, then the statement that ends with it ("if").
bool closeblock(State& s) {
    if (!closebrace(s)) return false;
    s.rel = relbelow(s, s.hp);
    return reduce(s);
}

// Settles equal-and-greater between the top and the input: greater where an RTR triple holds.
// An identifier before "=" without a triple starts an assignment only after "{" or ";"; anywhere
// else it ends an operand of "==", ">=" or "<=" and is reduced.
std::int32_t settle90(const State& s) {
    const std::int32_t top = cell(s, s.sp), below = cell(s, s.sp - 1);
    if (s.sp >= 1 && isrtr(s, below, top, s.cursym)) return kGreater;
    if (top == IDENT && s.cursym == '=') return below == '{' || below == ';' ? kEqual : kGreater;
    return kEqual;
}

// Whether an LTR triple marks the start of the handle at `hp`. IDENT "(" ")" is a handle of its
// own only in a function head ("int" below the IDENT, where "( )" becomes PARAMS); in a call the
// search goes on down so that the whole call is reduced.
bool ltrholds(const State& s, std::int32_t hp) {
    const std::int32_t a = cell(s, hp - 1), b = cell(s, hp), c = cell(s, hp + 1);
    if (!isltr(s, a, b, c)) return false;
    if (a == IDENT && b == '(' && c == ')') return cell(s, hp - 2) == LEX_INT;
    return true;
}

void shift(State& s) {
    ++s.sp;
    setcell(s, s.sp, s.cursym);
    nextlex(s);
    s.inbuf = s.lex;
}

// Rule r's right-hand side equals the cells from hp upwards (its first symbol already does).
bool rhsmatches(const State& s, std::size_t r, std::int32_t k) {
    const auto& row = s.rules[r];
    for (std::int32_t j = 2; j <= k; ++j)
        if (row[static_cast<std::size_t>(j)] != cell(s, s.hp + j - 1)) return false;
    return true;
}

void replacehandle(State& s, std::int32_t lhs) {
    for (std::int32_t i = s.hp; i <= s.sp; ++i) setcell(s, i, 0);
    setcell(s, s.hp, lhs);
    s.sp = s.hp;
}

}  // namespace

void indexrules(State& s) {
    // Counting sort by first symbol keeps table order within each group.
    s.firstrule.assign(s.mp.size() + 1, 0);
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const std::int32_t i = symidx(s, s.rules[static_cast<std::size_t>(r)][1]);
        if (i >= 0 && static_cast<std::size_t>(i) < s.mp.size())
            ++s.firstrule[static_cast<std::size_t>(i) + 1];
    }
    for (std::size_t i = 1; i < s.firstrule.size(); ++i) s.firstrule[i] += s.firstrule[i - 1];
    std::vector<std::int32_t> next(s.firstrule.begin(), s.firstrule.end() - 1);
    s.rulesbyfirst.assign(static_cast<std::size_t>(s.firstrule.back()), 0);
    for (std::int32_t r = 0; r <= s.lastrule; ++r) {
        const std::int32_t i = symidx(s, s.rules[static_cast<std::size_t>(r)][1]);
        if (i >= 0 && static_cast<std::size_t>(i) < s.mp.size())
            s.rulesbyfirst[static_cast<std::size_t>(next[static_cast<std::size_t>(i)]++)] = r;
    }
}

void precparse(State& s) {
    indexrules(s);
    s.stack.clear();  // every cell reads as 0 again; the capacity stays for the next run
    s.rel = s.hp = s.hlen = 0;
    nextlex(s);
    setcell(s, 0, s.lex);
    s.sp = 0;
    nextlex(s);
    setcell(s, 1, s.lex);
    s.sp = 1;
    nextlex(s);
    s.inbuf = s.lex;
    s.inpos = 1;
    s.errflag = 0;
    // Every step shifts, and so reads on, or ends the pass with an error.
    while (s.lex != LEX_END) {
        precstep(s);
        if (s.errflag == 1) break;
    }
}

void precstep(State& s) {
    s.cursym = s.inbuf;
    ++s.inpos;
    for (;;) {
        if (cell(s, s.sp) == '}' && (s.cursym == LEX_INT || s.cursym == LEX_VOID) &&
            !closefunction(s))
            return;
        if (cell(s, s.sp) == '}' && !closeblock(s)) return;
        s.rel = relation(s, cell(s, s.sp), s.cursym);
        if (s.rel == 0) {
            logerror(s, "Error1");
            return;
        }
        if (s.rel == kEqualGreater) s.rel = settle90(s);
        if (s.rel == kGreater) {
            if (!reduce(s)) return;
            continue;
        }
        if (s.rel == kEqual || s.rel == kLess || s.rel == kEqualLess) {
            shift(s);
            return;
        }
        logerror(s, "Error4");  // all three relations: no way on
        return;
    }
}

void findhandle(State& s) {
    s.hp = s.sp;
    if (s.rel == kLess) return;
    for (;;) {
        if (s.hp <= 0) {
            logerror(s, "Error3");
            return;
        }
        s.rel = relbelow(s, s.hp);
        if (s.rel == 0) {
            logerror(s, "Error2");
            return;
        }
        if (s.rel == kLess) return;
        if (s.rel == kEqualLess && s.hp < s.sp && ltrholds(s, s.hp)) {
            s.rel = kLess;
            return;
        }
        if (s.rel != kEqual && s.rel != kEqualGreater && s.rel != kEqualLess) {
            logerror(s, "Error4");  // greater inside the stack: the search would stand still
            return;
        }
        --s.hp;
        ++s.hlen;
    }
}

void matchrule(State& s, std::int32_t m) {
    if (m == 0) m = 1;
    // First argument of a call: IDENT "(" EXPR ... reduces the EXPR alone to ARGLIST. With a
    // single argument the handle "(" EXPR ")" fits no rule, so only the EXPR cell is replaced.
    if (s.hp >= 1 && cell(s, s.hp - 1) == IDENT && cell(s, s.hp) == '(' &&
        cell(s, s.hp + 1) == EXPR) {
        ++s.hp;
        if (s.sp == s.hp + 1 && cell(s, s.sp) == ')') {
            setcell(s, s.hp, ARGLIST);
            return;
        }
    }
    if (s.firstrule.empty()) indexrules(s);
    const std::int32_t first = symidx(s, cell(s, s.hp));
    if (first >= 0 && static_cast<std::size_t>(first) + 1 < s.firstrule.size()) {
        const auto from = static_cast<std::size_t>(s.firstrule[static_cast<std::size_t>(first)]);
        const auto to = static_cast<std::size_t>(s.firstrule[static_cast<std::size_t>(first) + 1]);
        for (std::size_t at = from; at < to; ++at) {
            const auto row = static_cast<std::size_t>(s.rulesbyfirst[at]);
            const std::int32_t k = s.rulelen[row];
            if ((m == k || m == k - 1) && rhsmatches(s, row, k)) {
                replacehandle(s, s.rules[row][0]);
                return;
            }
        }
    }
    logerror(s, "Error4");  // no rule fits the handle
}
