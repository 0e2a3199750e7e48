// Pass 1's plain routines: the steps of the shift-reduce recognizer as the algorithm gives them,
// over the machine's stack. The close sequences of a block, the settling of equal-and-greater,
// the search for a handle and the choice of the rule; every dead end logs "Error1" .. "Error4".
#include "precedence/machine.h"

#include "grammar/grammar.h"
#include "lexer/scanner.h"

namespace precedence {

Machine::Machine(State& s, const Lookup& t, bool fresh)
    : s_(s),
      t_(t),
      used_(static_cast<std::int32_t>(s.stack.size())),
      sp_(s.sp),
      hp_(s.hp),
      hlen_(s.hlen),
      rel_(s.rel),
      cursym_(s.cursym),
      inbuf_(s.inbuf),
      inpos_(s.inpos) {
    const std::int32_t top = fresh ? 1 : std::max({used_ - 1, sp_, hp_});
    cells_.assign(at(top) + 1 + kAbove, Cell{0, t.none(), t.kind(t.none())});
    for (std::int32_t i = 0; i < used_; ++i) {
        const std::int32_t c = s.stack[static_cast<std::size_t>(i)];
        put(i, c, t.number(c));
    }
}

void Machine::finish() {
    s_.stack.resize(static_cast<std::size_t>(used_));
    for (std::int32_t i = 0; i < used_; ++i) s_.stack[static_cast<std::size_t>(i)] = code(i);
    s_.sp = sp_;
    s_.hp = hp_;
    s_.hlen = hlen_;
    s_.rel = rel_;
    s_.cursym = cursym_;
    s_.inbuf = inbuf_;
    s_.inpos = inpos_;
}

// Keeps kAbove empty cells over cell `top`, growing by doubling.
void Machine::room(std::int32_t top) {
    if (at(top) + kAbove <= cells_.size()) return;
    cells_.resize(std::max(cells_.size() * 2, at(top) + kAbove),
                  Cell{0, t_.none(), t_.kind(t_.none())});
}

// One search and one reduction, as every reduce of a step does; false when either failed.
bool Machine::reduce() {
    hlen_ = 1;
    findhandle();
    if (failed()) return false;
    matchrule(hlen_ - 1);
    return !failed();
}

// "{" STMTLIST ";" "}" becomes BLOCK: the search from "}" stops at STMTLIST (the LTR triple
// "{" STMTLIST ";"), so the handle is widened by the cell below it.
bool Machine::closebrace() {
    hlen_ = 1;
    findhandle();
    if (failed()) return false;
    --hp_;
    ++hlen_;
    matchrule(hlen_ - 1);
    return !failed();
}

// A function's block closed before the next function: BLOCK, then its parameter part (which
// swallows the BLOCK as a handle one longer than the rule, so it is pushed back), then FUNC and
// FUNCLIST. No relation reaches from "}" to "int" or "void", hence the fixed sequence.
bool Machine::closefunction() {
    if (!closebrace()) return false;
    rel_ = relbelow(hp_);
    if (!reduce()) return false;
    ++sp_;
    ++hp_;
    room(std::max(sp_, hp_));
    put(sp_, BLOCK, t_.number(BLOCK));
    written(sp_);
    rel_ = relbelow(hp_);
    return reduce() && reduce();
}

// Any other closed block: BLOCK, then the statement that ends with it ("if").
bool Machine::closeblock() {
    if (!closebrace()) return false;
    rel_ = relbelow(hp_);
    return reduce();
}

// The closed-block sequences of a step, when the top is "}"; false when one failed.
bool Machine::closeup() {
    if ((cursym_ == LEX_INT || cursym_ == LEX_VOID) && !closefunction()) return false;
    return code(sp_) != '}' || closeblock();
}

// Settles equal-and-greater between the top and the input: greater where an RTR triple holds.
// An identifier before "=" without a triple starts an assignment only after "{" or ";"; anywhere
// else it ends an operand of "==", ">=" or "<=" and is reduced.
std::int32_t Machine::settle90(symnum in) const {
    if (sp_ >= 1 && t_.isrtr(num(sp_ - 1), num(sp_), in)) return kGreater;
    if (code(sp_) == IDENT && cursym_ == '=') {
        const std::int32_t below = code(sp_ - 1);
        return below == '{' || below == ';' ? kEqual : kGreater;
    }
    return kEqual;
}

// Whether an LTR triple marks the start of the handle at `h`. IDENT "(" ")" is a handle of its
// own only in a function head ("int" below the IDENT, where "( )" becomes PARAMS); in a call the
// search goes on down so that the whole call is reduced.
bool Machine::ltrholds(std::int32_t h) const {
    if (!t_.isltr(num(h - 1), num(h), num(h + 1))) return false;
    if (code(h - 1) == IDENT && code(h) == '(' && code(h + 1) == ')') return code(h - 2) == LEX_INT;
    return true;
}

void Machine::shift(symnum in) {
    ++sp_;
    room(sp_);
    put(sp_, cursym_, in);
    written(sp_);
    nextlex(s_);
    inbuf_ = s_.lex;
}

// Rule c's right-hand side equals the cells from hp upwards (its first symbol already does).
bool Machine::rhsmatches(const Candidate& c) const {
    for (std::int32_t j = 2; j <= c.len; ++j)
        if (c.row[static_cast<std::size_t>(j)] != code(hp_ + j - 1)) return false;
    return true;
}

void Machine::replacehandle(const Candidate& c) {
    written(std::max(sp_, hp_));
    for (std::int32_t i = hp_; i <= sp_; ++i) put(i, 0, t_.none());
    cells_[at(hp_)] = c.lhs;
    sp_ = hp_;
}

// The first two lexemes go onto the stack without a test; the third is the first input.
void Machine::start() {
    for (std::int32_t i = 0; i <= 1; ++i) {
        nextlex(s_);
        put(i, s_.lex, t_.number(s_.lex));
        written(i);
        sp_ = i;
    }
    nextlex(s_);
    inbuf_ = s_.lex;
    inpos_ = 1;
    s_.errflag = 0;
}

void Machine::step() {
    cursym_ = inbuf_;
    ++inpos_;
    steploop(t_.number(cursym_));
}

// A step from its loop on: reduces as long as the relations ask for it, then shifts `in`.
void Machine::steploop(symnum in) {
    for (;;) {
        if (code(sp_) == '}' && !closeup()) return;
        rel_ = t_.relation(num(sp_), in);
        if (rel_ == 0) {
            logerror(s_, "Error1");
            return;
        }
        if (rel_ == kEqualGreater) rel_ = settle90(in);
        if (rel_ == kGreater) {
            if (!reduce()) return;
            continue;
        }
        if (rel_ == kEqual || rel_ == kLess || rel_ == kEqualLess) {
            shift(in);
            return;
        }
        logerror(s_, "Error4");  // all three relations: no way on
        return;
    }
}

void Machine::findhandle() {
    hp_ = sp_;
    if (rel_ == kLess) return;
    std::int32_t h = sp_, rel = rel_;
    const char* error = nullptr;
    for (;;) {
        if (h <= 0) {
            error = "Error3";
            break;
        }
        rel = t_.relation(num(h - 1), num(h));
        if (rel == 0) {
            error = "Error2";
            break;
        }
        if (rel == kLess) break;
        if (rel == kEqualLess && h < sp_ && ltrholds(h)) {
            rel = kLess;
            break;
        }
        if (rel != kEqual && rel != kEqualGreater && rel != kEqualLess) {
            error = "Error4";  // greater inside the stack: the search would stand still
            break;
        }
        --h;
    }
    hlen_ += sp_ - h;  // one for every cell the search moved down
    hp_ = h;
    rel_ = rel;
    if (error) logerror(s_, error);
}

const Candidate* Machine::fit(std::int32_t m) {
    if (m == 0) m = 1;
    // First argument of a call: IDENT "(" EXPR ... reduces the EXPR alone to ARGLIST. With a
    // single argument the handle "(" EXPR ")" fits no rule, so only the EXPR cell is replaced.
    if (hp_ >= 1 && code(hp_ - 1) == IDENT && code(hp_) == '(' && code(hp_ + 1) == EXPR) {
        ++hp_;
        if (sp_ == hp_ + 1 && code(sp_) == ')') {
            put(hp_, ARGLIST, t_.number(ARGLIST));
            written(hp_);
            return nullptr;
        }
    }
    const symnum first = num(hp_);
    for (const Candidate* c = t_.firstrule(first); c != t_.lastrule(first); ++c) {
        const std::int32_t k = c->len;
        if ((m == k || m == k - 1) && rhsmatches(*c)) {
            replacehandle(*c);
            return c;
        }
    }
    logerror(s_, "Error4");  // no rule fits the handle
    return nullptr;
}

}  // namespace precedence
