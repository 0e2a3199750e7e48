// The postfix stream read back into what pass 2 made each entry for. The shapes are the ones
// pass 2 writes (a function's head, main, the five statements, a call on the right of "=", the
// flushed triads); an entry of a stream that holds none of them there (a run with errors) keeps
// the role `other`. Every read is checked, so any stream is safe to read.
#include "views/streamroles.h"

#include <algorithm>
#include <climits>

namespace {

// The source's text of the rows of table 2 that stand for operators and delimiters.
constexpr std::string_view kRowText[] = {"=", "+", "-",  "*",  "/",  "(", ")",
                                         "<", ">", "==", "<=", ">=", ",", ";"};
// The longest expression a temporary is named by; a longer one is named by its triad's text.
constexpr std::size_t kExpressionChars = 60;

// Ranks an operator for the bracketing in makeexprs: ROW_MUL and ROW_DLV give 2, other table 2
// rows 1. A lexeme outside table 2 gives 3, above both operator ranks.
int precedence(lexref op) {
    if (op.table != 2) return 3;
    return op.index == ROW_MUL || op.index == ROW_DLV ? 2 : 1;
}

// Tables 3 and 4 hold names and numbers. The {-1, 0} that entry() gives past the end fails this
// test, so loops over arguments stop at the end of the stream.
bool isvalue(lexref e) {
    return e.table == 3 || e.table == 4;
}

}  // namespace

// The order of the steps matters: tempof_ must be filled before findtriads and makeexprs, which
// look temporaries up in it, and the flushed triads must be marked before the walk, which steps
// over entries that already have a role.
StreamRoles::StreamRoles(const Translation& tr) : t(tr), roles(tr.postfix.size()) {
    tempof_.assign(t.tab3.size(), -1);
    for (std::size_t k = 0; k < t.triads.size(); ++k) {
        const lexref r = lexeme(t.triads[k].result);
        // Where two triads name the same result, the later one overwrites the earlier here. A
        // result outside table 3 is left out, and its triad is then not found by triadof.
        if (r.table == 3 && r.index >= 0 && nonneg(r.index) < tempof_.size())
            tempof_[nonneg(r.index)] = static_cast<std::int32_t>(k);
    }
    findtriads();
    makeexprs();
    std::int32_t fun = -1, openif = -1;
    // The loop has no step of its own: walkone returns at least i + 1, which is what makes it end.
    // It may return a position past the end when a shape is cut off.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(roles.size());)
        i = walkone(i, fun, openif);
    for (std::size_t k = 0; k < ifs.size(); ++k)
        targets_.emplace_back(ifs[k].number, static_cast<std::int32_t>(k));
    // Sorted by target number, then by if, so that ifsto can search by halves and the first match
    // is the earliest if.
    std::sort(targets_.begin(), targets_.end());
}

lexref StreamRoles::lexeme(std::int32_t pos) const {
    return pos >= 0 && nonneg(pos) < t.lexemes.size() ? t.lexemes[nonneg(pos)] : lexref{-1, 0};
}

// The shape readers look several entries ahead without checking the length. Past either end they
// get table -1, which matches none of the shapes.
lexref StreamRoles::entry(std::int64_t pos) const {
    return pos >= 0 && nonneg(pos) < t.postfix.size() ? t.postfix[nonneg(pos)] : lexref{-1, 0};
}

// The fallback is static so that the returned reference stays valid after the call.
const EntryRole& StreamRoles::at(std::int64_t pos) const {
    static const EntryRole none;
    return pos >= 0 && nonneg(pos) < roles.size() ? roles[nonneg(pos)] : none;
}

std::int32_t StreamRoles::line(std::int64_t pos) const {
    return t.lines ? lineof(t.lines->postfix, nonneg(pos)) : 0;
}

std::int32_t StreamRoles::triadof(std::int32_t id) const {
    return id >= 0 && nonneg(id) < tempof_.size() ? tempof_[nonneg(id)] : -1;
}

// Each flushed triad where it stands: a temporary's entry, "$Pri", and its triad's operands and
// operator exactly.
void StreamRoles::findtriads() {
    flushed.assign(t.triads.size(), -1);
    const std::int64_t n = std::ssize(t.postfix);
    // Five entries must fit from q on: with n = 5 only q = 0 is tried.
    for (std::int64_t q = 0; q + 4 < n;) {
        const lexref e = t.postfix[nonneg(q)];
        const std::int32_t k = e.table == 3 ? triadof(e.index) : -1;
        const triad* tr = k >= 0 ? &t.triads[nonneg(k)] : nullptr;
        // Lexemes are compared by value, since the triad holds positions in the lexeme list and
        // the stream holds the entries themselves. A triad already found is not matched again, so
        // flushed keeps its first place.
        if (!tr || flushed[nonneg(k)] >= 0 || !(entry(q + 1) == lexref{2, ROW_PRI}) ||
            !(entry(q + 2) == lexeme(tr->left)) || !(entry(q + 3) == lexeme(tr->op)) ||
            !(entry(q + 4) == lexeme(tr->right))) {
            ++q;
            continue;
        }
        flushed[nonneg(k)] = static_cast<std::int32_t>(q);
        const Role parts[] = {Role::triadtemp, Role::triadassign, Role::triadleft, Role::triadop,
                              Role::triadright};
        for (std::int64_t j = 0; j < 5; ++j) mark(q + j, parts[j], -1, -1, k);
        // Going past all five keeps two triads from claiming the same entry.
        q += 5;
    }
}

std::string StreamRoles::text(lexref e) const {
    switch (e.table) {
        case 1:
            // The keyword list starts at LEX_INT, so the index is shifted by it. Other indexes are
            // shown as plain numbers.
            return e.index >= LEX_INT && e.index <= LEX_RETURN
                       ? std::string(kKeywords[e.index - LEX_INT])
                       : std::to_string(e.index);
        case 2:
            if (e.index >= 0 && nonneg(e.index) < std::size(kRowText))
                return std::string(kRowText[e.index]);
            return nonneg(e.index) < t.tab2.size() ? t.tab2[nonneg(e.index)].name : "?";
        // Both tables index tab3: an assignment's target comes as table 5, while a name that is
        // read comes as table 3.
        case 3:
        case 5: {
            if (e.index < 0 || nonneg(e.index) >= t.tab3.size()) return "?";
            const idd id = t.tab3[nonneg(e.index)];
            return std::string(id.name.data(), id.name.size());
        }
        case 4:
            return nonneg(e.index) < t.tab4.size() && e.index >= 0
                       ? std::to_string(t.tab4[nonneg(e.index)])
                       : "?";
        default:
            return std::to_string(e.index);
    }
}

// Goes one level deep: an operand that is a temporary appears under its own name. k must be the
// index of an existing triad.
std::string StreamRoles::triadtext(std::int32_t k) const {
    const triad& tr = t.triads[nonneg(k)];
    return text(lexeme(tr.left)) + " " + text(lexeme(tr.op)) + " " + text(lexeme(tr.right));
}

// The expressions, oldest triad first: an operand that is an earlier temporary stands for its
// expression, bracketed where the operator needs it.
void StreamRoles::makeexprs() {
    exprs_.assign(t.triads.size(), std::string());
    for (std::size_t k = 0; k < t.triads.size(); ++k) {
        const triad& tr = t.triads[k];
        const lexref op = lexeme(tr.op);
        const auto side = [&](std::int32_t pos, bool right) {
            const lexref e = lexeme(pos);
            const std::int32_t j = e.table == 3 ? triadof(e.index) : -1;
            // Only expressions of earlier triads are built by now. A temporary made by this triad
            // or a later one is shown by name, which also rules out a triad expanding itself.
            if (j < 0 || nonneg(j) >= k) return text(e);
            const lexref inner = lexeme(t.triads[nonneg(j)].op);
            // A weaker inner operator needs brackets: x + y under ROW_MUL is 1 < 2, giving (x +
            // y). At equal rank only the right side of ROW_MIN or ROW_DLV does: a - (b - c) keeps
            // its brackets, while (a - b) - c becomes a - b - c.
            const bool bracket = precedence(inner) < precedence(op) ||
                                 (right && precedence(inner) == precedence(op) &&
                                  (op.index == ROW_MIN || op.index == ROW_DLV));
            return bracket ? "(" + exprs_[nonneg(j)] + ")" : exprs_[nonneg(j)];
        };
        std::string whole = side(tr.left, false) + " " + text(op) + " " + side(tr.right, true);
        // Without the limit, a temporary used on both sides of the next triad would double the
        // text at each step. Exactly 60 characters still pass, and later triads build on whichever
        // text was stored.
        exprs_[k] = whole.size() <= kExpressionChars ? std::move(whole)
                                                     : triadtext(static_cast<std::int32_t>(k));
    }
}

std::string StreamRoles::valuetext(lexref e) const {
    const std::int32_t k = e.table == 3 ? triadof(e.index) : -1;
    return k >= 0 ? exprs_[nonneg(k)] : text(e);
}

void StreamRoles::mark(std::int64_t pos, Role r, std::int32_t of, std::int32_t fun,
                       std::int32_t n) {
    // Positions outside the stream are ignored, so callers may mark entries they have not checked
    // for.
    if (pos < 0 || nonneg(pos) >= roles.size()) return;
    EntryRole& e = roles[nonneg(pos)];
    if (e.role != Role::other) return;  // a triad's entries are its own
    // The fields follow EntryRole's order, with n second, not the order of this function's
    // parameters.
    e = {r, n, of, fun};
}

// One construct from entry i (or the entry alone); gives where the next one begins.
std::int32_t StreamRoles::walkone(std::int32_t i, std::int32_t& fun, std::int32_t& openif) {
    // fun and openif carry state from one call to the next: the function being read and the if
    // still waiting for its target. Entries marked in advance are passed one at a time.
    if (roles[nonneg(i)].role != Role::other) return i + 1;  // a flushed triad's
    const lexref e = entry(i);
    if (e.table == 5) return assignment(i, fun);
    if (e.table == 0) {
        // A target belongs to the latest "F" only, and openif is cleared after it. With no if
        // open, the entry keeps the role other.
        if (openif >= 0) {
            IfShape& s = ifs[nonneg(openif)];
            s.target = i;
            s.number = e.index;
            mark(i, Role::jumptarget, openif, fun);
            if (entry(i + 1) == lexref{2, ROW_JUMP}) {
                s.jump = i + 1;
                mark(i + 1, Role::jump, openif, fun);
            }
            openif = -1;
            // The "!" is consumed with its target, so the ROW_JUMP case does not get to test it as
            // the close of a function.
            return s.jump >= 0 ? i + 2 : i + 1;
        }
        return i + 1;
    }
    if (e.table != 2) return i + 1;
    switch (e.index) {
        case ROW_FUN:
            return head(i, fun);
        case ROW_JUMP:
            // Only a "!" directly followed by "Fun" closes a function. Clearing fun then leaves
            // the entries after it outside any function.
            if (entry(i + 1) == lexref{2, ROW_FUN}) {
                mark(i, Role::funclose, fun, fun);
                mark(i + 1, Role::funend, fun, fun);
                fun = -1;
                return i + 2;
            }
            return i + 1;
        case ROW_MAINF:
            fun = -1;
            mark(i, Role::main, i, -1);
            return i + 1;
        case ROW_SCAN:
            mark(i, Role::scan, i, fun);
            // The variable has to be consumed here: left to the walk, its table 5 entry would be
            // read as the start of an assignment.
            if (entry(i + 1).table != 5) return i + 1;
            mark(i + 1, Role::scantarget, i, fun);
            return i + 2;
        case ROW_PRINT:
        case ROW_RET:
            mark(i, e.index == ROW_PRINT ? Role::print : Role::ret, i, fun);
            if (!isvalue(entry(i + 1))) return i + 1;
            mark(i + 1, e.index == ROW_PRINT ? Role::printvalue : Role::retvalue, i, fun);
            return i + 2;
        case ROW_IF:
            return ifhead(i, fun, openif);
        default:
            return i + 1;
    }
}

// "Fun", the name, the parameters, "Fun".
std::int32_t StreamRoles::head(std::int32_t i, std::int32_t& fun) {
    const lexref name = entry(i + 1);
    // The function is recorded even when no name follows, with name -1, so that fun has an index
    // to refer to.
    funs.push_back({name.table == 3 ? name.index : -1, i});
    fun = static_cast<std::int32_t>(funs.size()) - 1;
    mark(i, Role::funstart, fun, fun);
    if (name.table != 3) return i + 1;
    mark(i + 1, Role::funname, fun, fun);
    std::int32_t p = i + 2;
    // Parameters count from 1: the first stands at p = i + 2, and p - i - 1 = 1.
    for (; entry(p).table == 3; ++p) mark(p, Role::param, fun, fun, p - i - 1);
    // Without the closing "Fun" the walk resumes at the entry that broke the list, which is then
    // read as a construct of its own.
    if (!(entry(p) == lexref{2, ROW_FUN})) return p;
    mark(p, Role::funparams, fun, fun);
    return p + 1;
}

// (5, x), "$Pri", and a value or a call: name, "Per", arguments, "Per".
std::int32_t StreamRoles::assignment(std::int32_t i, std::int32_t fun) {
    mark(i, Role::target, i, fun);
    if (!(entry(i + 1) == lexref{2, ROW_PRI})) return i + 1;
    mark(i + 1, Role::assign, i, fun);
    // A call needs both a table 3 name and "Per" after it. A name alone is a plain value, handled
    // in this branch.
    if (!(entry(i + 3) == lexref{2, ROW_PER}) || entry(i + 2).table != 3) {
        if (!isvalue(entry(i + 2))) return i + 2;
        mark(i + 2, Role::value, i, fun);
        return i + 3;
    }
    mark(i + 2, Role::callname, i, fun);
    mark(i + 3, Role::callopen, i, fun);
    std::int32_t p = i + 4;
    // Arguments count from 1: the first stands at p = i + 4, and p - i - 3 = 1.
    for (; isvalue(entry(p)); ++p) mark(p, Role::arg, i, fun, p - i - 3);
    if (!(entry(p) == lexref{2, ROW_PER})) return p;
    mark(p, Role::callclose, i, fun);
    return p + 1;
}

// "F", the condition (left, comparison, right; or one value), then its triads and its target.
std::int32_t StreamRoles::ifhead(std::int32_t i, std::int32_t fun, std::int32_t& openif) {
    // Taken before the push, so it is the index of the new if. It replaces any if that was still
    // open.
    openif = static_cast<std::int32_t>(ifs.size());
    ifs.push_back({i, -1, -1, -1, 0});
    mark(i, Role::ifstart, openif, fun);
    const lexref cmp = entry(i + 2);
    // The range test relies on the rows from ROW_MEN to ROW_BR being consecutive, with ROW_PRI
    // lying apart from them.
    const bool compares =
        cmp.table == 2 && (cmp.index == ROW_PRI || (cmp.index >= ROW_MEN && cmp.index <= ROW_BR));
    if (!compares) {
        if (isvalue(entry(i + 1))) mark(i + 1, Role::ifonly, openif, fun);
        // Only "F" is consumed. A value marked just above is passed by walkone's role test, and
        // anything else is read afresh.
        return i + 1;
    }
    ifs.back().row = cmp.index;
    mark(i + 1, Role::ifleft, openif, fun);
    mark(i + 2, Role::ifcompare, openif, fun);
    mark(i + 3, Role::ifright, openif, fun);
    return i + 4;
}

std::pair<std::int32_t, std::int32_t> StreamRoles::ifsto(std::int64_t n) const {
    // (Plain std:: algorithms: the playground's library has no std::ranges ones.)
    const std::int32_t at =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
    // The bounds pair the number with the lowest and highest possible if. With targets (7, 0), (7,
    // 2), (9, 1), asking for 7 gives {0, 2}, and asking for 8 gives {-1, 0}.
    const auto lo = std::lower_bound(targets_.begin(), targets_.end(), std::pair{at, INT32_MIN});
    const auto hi = std::upper_bound(lo, targets_.end(), std::pair{at, INT32_MAX});
    if (lo == hi) return {-1, 0};
    return {lo->second, static_cast<std::int32_t>(hi - lo)};
}

// first must be the position of an assignment's target. The roles set by the walk decide the form,
// and the entries are found by their fixed distance from first.
std::string StreamRoles::statement(std::int32_t first) const {
    const std::string target = text(entry(first));
    if (at(first + 2).role == Role::callname) {
        std::string s = target + " = " + text(entry(first + 2)) + "(";
        // Arguments are written by their own text, so a temporary keeps its name here, while a
        // plain value below is expanded to its expression.
        for (std::int32_t p = first + 4; at(p).role == Role::arg; ++p)
            s += (p > first + 4 ? ", " : "") + text(entry(p));
        return s + ")";
    }
    if (at(first + 2).role == Role::value) return target + " = " + valuetext(entry(first + 2));
    return target + " =";
}

std::string StreamRoles::condition(const IfShape& s) const {
    // A row of -1 means ifhead found no comparison, so the single entry after "F" is the whole
    // condition.
    if (s.row < 0) return valuetext(entry(s.start + 1));
    return valuetext(entry(s.start + 1)) + " " + text(entry(s.start + 2)) + " " +
           valuetext(entry(s.start + 3));
}
