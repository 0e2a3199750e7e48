// Writes the program statement by statement into both texts at once, so that the C twin follows
// the source line for line. Shapes stay within what both passes of the translator accept: calls
// only as the whole right side of an assignment, with two or more identifier arguments; every
// parenthesised group holds an operation; no identifier stands right before "==". The twin has
// the language's meaning: every name is one global int (parameters are assigned from the
// arguments), arithmetic wraps (compile with -fwrapv), and division by zero, scan without an
// integer and calls nested too deeply end it with the runtime error message and status 3. The Lua
// twin follows the source line for line too, one Lua statement per statement, with the names
// and expressions as written ("/" as "//"): a peer for parsing (`luac -p`). Its meaning is
// Lua's, so it does not compute what the program does: parameters and declarations are locals
// that start as nil (not one global int per name), integers have 64 bits, "//" rounds down.
#include "bench/generator.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "native/runtime.h"

namespace benchgen {
namespace {

constexpr int kMaxIfDepth = 3;     // blocks inside a function body, the body counted as 1
constexpr int kMaxParenDepth = 2;  // groups inside an expression
constexpr int kMaxParams = 5;
constexpr int kMaxLocals = 6;
constexpr int kMainReserve = 60;  // lines kept back for main when the functions stop

constexpr std::string_view kTwinRuntime =
    "int printf(const char *, ...); int dprintf(int, const char *, ...); int fflush(void *);"
    " int getchar(void); void exit(int);"
    " static void rte(int l, const char *m) { fflush(0);"
    " dprintf(2, \"runtime error in line %d: %s\\n\", l, m); exit(3); }"
    " static int dv(int a, int b, int l) { if (b == 0) rte(l, \"division by zero\");"
    " if (b == -1) return (int)(0u - (unsigned)a); return a / b; }"
    " static int pk = -2; static int pc(void) { if (pk == -2) pk = getchar(); return pk; }"
    " static int sc(int l) { int c, neg = 0; unsigned v = 0;"
    " while ((c = pc()) == ' ' || c == '\\t' || c == '\\n' || c == '\\r') pk = -2;"
    " if (c == '-' || c == '+') { neg = c == '-'; pk = -2; c = pc(); }"
    " if (c < '0' || c > '9') rte(l, \"scan found no integer\");"
    " while (c >= '0' && c <= '9') { v = v * 10u + (unsigned)(c - '0'); pk = -2; c = pc(); }"
    " return (int)(neg ? 0u - v : v); }"
    " static int dp; static void en(int l) { if (dp >= ";
// The depth bound is the native runtime's, so that both programs stop at the same call.
constexpr std::string_view kTwinRuntimeEnd = ") rte(l, \"calls nested too deeply\"); dp++; }";

constexpr std::string_view kOps[] = {"+", "-", "*", "/"};
// The comparisons as the source writes them (no blank inside "==", ">=", "<=").
constexpr std::string_view kCmps[] = {"==", ">", ">=", "<", "<="};

// A name made of a letter and a number: p0, v3, m1.
std::string numbered(char letter, int number) {
    std::string name(1, letter);
    name.append(std::to_string(number));
    return name;
}

class Writer {
  public:
    Writer(std::int64_t target, std::uint64_t seed, int vardivisors)
        : rng_(seed), target_(target), vardivisors_(vardivisors) {}
    Program run();

  private:
    void function(int number);
    void mainfunc();
    void declarations(char prefix, int count);
    void statement(int depth);
    void assignment(int depth);
    void call(int depth);
    void ifstatement(int depth);
    void simple(int depth, std::string_view srchead, std::string_view chead,
                std::string_view srctail, std::string_view ctail, std::string_view luahead,
                std::string_view luatail);
    void expr(std::string& src, std::string& c, int paren, bool noidentend, int minoperands);
    void factor(std::string& src, std::string& c, int paren, bool noident, bool ident,
                bool nogroup);
    // The line that the statement being made goes to.
    std::string here() const { return std::to_string(lines_ + 1); }
    const std::string& anyvar() {
        return vars_[static_cast<std::size_t>(rng_.below(static_cast<int>(vars_.size())))];
    }
    // Appends the pending lines `ls_`, `lc_` and `ll_` at the given indentation.
    void put(int depth);
    void putfixed(int depth, std::string_view src, std::string_view c, std::string_view lua);
    bool full() const { return lines_ + 1 >= target_; }

    Rng rng_;
    std::int64_t target_;
    int vardivisors_;  // percent of divisors that may be a variable (variables start at 0)
    std::int64_t lines_ = 0;
    std::string src_, c_, lua_;
    std::string ls_, lc_, ll_, e_, ec_;
    std::vector<std::string> vars_;  // names in scope: parameters, then locals
    bool infunc_ = false;
    std::vector<int> callable_[kMaxParams + 1];  // earlier functions by parameter count
    std::vector<int> callcounts_;                // parameter counts that have a callable function
};

void Writer::put(int depth) {
    src_.append(static_cast<std::size_t>(2 * depth), ' ');
    src_.append(ls_);
    src_.append("\r\n");
    c_.append(static_cast<std::size_t>(2 * depth), ' ');
    c_.append(lc_);
    c_.push_back('\n');
    lua_.append(static_cast<std::size_t>(2 * depth), ' ');
    lua_.append(ll_);
    lua_.push_back('\n');
    ++lines_;
}

void Writer::putfixed(int depth, std::string_view src, std::string_view c, std::string_view lua) {
    ls_.clear();
    ls_.append(src);
    lc_.clear();
    lc_.append(c);
    ll_.clear();
    ll_.append(lua);
    put(depth);
}

// A source expression as Lua writes it: integer division is "//".
void appendlua(std::string& out, std::string_view expr) {
    for (const char c : expr) {
        out.push_back(c);
        if (c == '/') out.push_back('/');
    }
}

Program Writer::run() {
    src_.reserve(static_cast<std::size_t>(target_) * 26);
    c_.reserve(static_cast<std::size_t>(target_) * 24);
    lua_.reserve(static_cast<std::size_t>(target_) * 24);
    // A first line "#" is a null directive in C and skipped by Lua.
    putfixed(0, "#", "#", "#");
    // The twin's only extra line: the library functions it calls, the variables, and the
    // runtime of the language (checked division, reading an integer, the call depth).
    c_.append(kTwinRuntime).append(std::to_string(native::kMaxCallDepth)).append(kTwinRuntimeEnd);
    for (char prefix : {'p', 'v', 'm'}) {
        for (int i = 0; i < std::max(kMaxParams, kMaxLocals); ++i)
            c_.append(i ? ", " : " int ").append(numbered(prefix, i));
        c_.append(";");
    }
    c_.push_back('\n');
    int number = 0;
    while (target_ - lines_ > kMainReserve) function(number++);
    mainfunc();
    lua_.append("main()\n");
    Program p;
    p.source = std::move(src_);
    p.twin = std::move(c_);
    p.lua = std::move(lua_);
    p.lines = lines_;
    return p;
}

void Writer::function(int number) {
    int params = rng_.between(0, kMaxParams);
    std::string name = std::to_string(number);
    ls_.clear();
    ls_.append("int f").append(name).append(" (");
    lc_.clear();
    lc_.append("int f").append(name).append("(");
    ll_.clear();
    ll_.append("function f").append(name).append("(");
    vars_.clear();
    std::string assign;
    for (int i = 0; i < params; ++i) {
        vars_.push_back(numbered('p', i));
        ls_.append(i ? " , int " : " int ").append(vars_.back());
        lc_.append(i ? ", int " : "int ").append(numbered('a', i));
        ll_.append(i ? ", " : "").append(vars_.back());
        assign.append(" ").append(vars_.back()).append(" = ").append(numbered('a', i)).append(";");
    }
    ls_.append(" ) {");
    lc_.append(params ? ") {" : "void) {").append(assign);
    ll_.append(")");
    put(0);
    infunc_ = true;
    declarations('v', rng_.between(1, kMaxLocals));
    // A function stops early when main's share of the lines is reached.
    int count = rng_.between(3, 20);
    for (int i = 0; i < count && (i == 0 || target_ - lines_ > kMainReserve / 2); ++i) statement(1);
    e_.clear();
    ec_.clear();
    expr(e_, ec_, 1, false, 1);
    simple(1, "return ( ", "return ", " ) ;", ";", "do return ", " end");
    putfixed(0, "}", "return 0; }", "end");
    // A call with one argument, or none, is not accepted by pass 1: only 2..5 are called.
    if (params >= 2) {
        if (callable_[params].empty()) callcounts_.push_back(params);
        callable_[params].push_back(number);
    }
}

void Writer::mainfunc() {
    putfixed(0, "void main ( ) {", "int main(void) {", "function main()");
    vars_.clear();
    infunc_ = false;
    declarations('m', rng_.between(2, kMaxLocals));
    do statement(1);
    while (!full());
    putfixed(0, "}", "return 0; }", "end");
}

void Writer::declarations(char prefix, int count) {
    ls_.clear();
    lc_.clear();
    lc_.append("/* ");
    ll_.clear();
    ll_.append("local ");
    for (int i = 0; i < count; ++i) {
        vars_.push_back(numbered(prefix, i));
        ls_.append(i ? " , int " : "int ").append(vars_.back());
        lc_.append(i ? ", " : "").append(vars_.back());
        ll_.append(i ? ", " : "").append(vars_.back());
    }
    ls_.append(" ;");
    lc_.append(" */");
    put(1);
}

void Writer::statement(int depth) {
    int r = rng_.below(100);
    if (r < 45) return assignment(depth);
    if (r < 55) return call(depth);
    if (r < 64) {
        const std::string& x = anyvar();
        ls_.clear();
        ls_.append("scan ").append(x).append(" ;");
        lc_.clear();
        lc_.append(x).append(" = sc(").append(here()).append(");");
        ll_.clear();
        ll_.append(x).append(" = io.read(\"n\")");
        return put(depth);
    }
    if (r < 77) {
        e_.clear();
        ec_.clear();
        expr(e_, ec_, 1, false, 1);
        return simple(depth, "print ( ", "printf(\"%d\\n\", ", " ) ;", ");", "print(", ")");
    }
    if (r < 93 && depth < kMaxIfDepth) return ifstatement(depth);
    if (infunc_ && depth > 1) {
        e_.clear();
        ec_.clear();
        expr(e_, ec_, 1, false, 1);
        return simple(depth, "return ( ", "return ", " ) ;", ";", "do return ", " end");
    }
    assignment(depth);
}

void Writer::simple(int depth, std::string_view srchead, std::string_view chead,
                    std::string_view srctail, std::string_view ctail, std::string_view luahead,
                    std::string_view luatail) {
    ls_.clear();
    ls_.append(srchead).append(e_).append(srctail);
    lc_.clear();
    lc_.append(chead).append(ec_).append(ctail);
    ll_.clear();
    ll_.append(luahead);
    appendlua(ll_, e_);
    ll_.append(luatail);
    put(depth);
}

void Writer::assignment(int depth) {
    e_.clear();
    ec_.clear();
    expr(e_, ec_, 0, false, 1);
    const std::string& x = anyvar();
    ls_.clear();
    ls_.append(x).append(" = ").append(e_).append(" ;");
    lc_.clear();
    lc_.append(x).append(" = ").append(ec_).append(";");
    ll_.clear();
    ll_.append(x).append(" = ");
    appendlua(ll_, e_);
    put(depth);
}

void Writer::call(int depth) {
    if (callcounts_.empty()) return assignment(depth);
    int params =
        callcounts_[static_cast<std::size_t>(rng_.below(static_cast<int>(callcounts_.size())))];
    const std::vector<int>& fs = callable_[params];
    int f = fs[static_cast<std::size_t>(rng_.below(static_cast<int>(fs.size())))];
    const std::string& x = anyvar();
    std::string name = std::to_string(f);
    ls_.clear();
    ls_.append(x).append(" = f").append(name).append(" (");
    lc_.clear();
    lc_.append("en(").append(here()).append("); ").append(x).append(" = f").append(name).append(
        "(");
    ll_.clear();
    ll_.append(x).append(" = f").append(name).append("(");
    for (int i = 0; i < params; ++i) {
        const std::string& a = anyvar();
        ls_.append(i ? " , " : " ").append(a);
        lc_.append(i ? ", " : "").append(a);
        ll_.append(i ? ", " : "").append(a);
    }
    ls_.append(" ) ;");
    lc_.append("); dp--;");
    ll_.append(")");
    put(depth);
}

void Writer::ifstatement(int depth) {
    std::string_view cmp = kCmps[rng_.below(5)];
    e_.clear();
    ec_.clear();
    // Pass 1 reads an identifier followed by "=" as the head of an assignment.
    expr(e_, ec_, 1, cmp == "==", 1);
    e_.append(" ").append(cmp).append(" ");
    ec_.append(" ").append(cmp).append(" ");
    expr(e_, ec_, 1, false, 1);
    simple(depth, "if ( ", "if (", " ) {", ") {", "if ", " then");
    int count = rng_.between(1, 3);
    for (int i = 0; i < count; ++i) statement(depth + 1);
    putfixed(depth, "} ;", "}", "end");
}

// An expression of one to four operands; with `noidentend` the last one is no identifier. The
// twin's text checks every division: a product or quotient so far is the dividend.
void Writer::expr(std::string& src, std::string& c, int paren, bool noidentend, int minoperands) {
    static constexpr int kCounts[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
    int n = std::max(minoperands, kCounts[rng_.below(10)]);
    bool divisor = false;
    int op = 0;
    std::string term, fc;
    for (int i = 0; i < n; ++i) {
        if (i) {
            op = rng_.below(4);
            src.append(" ").append(kOps[op]).append(" ");
            divisor = op == 3;
        }
        // A group starts with an identifier and is never a divisor, so that no divisor folds
        // to a constant zero (compilers warn of it).
        fc.clear();
        factor(src, fc, paren, noidentend && i == n - 1, minoperands > 1 && i == 0, divisor);
        if (i == 0) {
            term = fc;
        } else if (op < 2) {
            c.append(term).append(" ").append(kOps[op]).append(" ");
            term = fc;
        } else if (op == 2) {
            term.append(" * ").append(fc);
        } else {
            term = "dv(" + term + ", " + fc + ", " + here() + ")";
        }
    }
    c.append(term);
}

void Writer::factor(std::string& src, std::string& c, int paren, bool noident, bool ident,
                    bool nogroup) {
    int r = rng_.below(10);
    bool plain = !nogroup || vardivisors_ >= 100 || rng_.below(100) < vardivisors_;
    if (ident || (!noident && r < 6 && plain)) {
        const std::string& name = anyvar();
        src.append(name);
        c.append(name);
    } else if (r >= 7 && paren < kMaxParenDepth && !nogroup) {
        src.append("( ");
        c.append("(");
        expr(src, c, paren + 1, false, 2);
        src.append(" )");
        c.append(")");
    } else {
        std::string number = std::to_string(rng_.between(1, 99));
        src.append(number);
        c.append(number);
    }
}

}  // namespace

Program generate(std::int64_t lines, std::uint64_t seed, int vardivisors) {
    return Writer(std::max<std::int64_t>(lines, 12), seed, vardivisors).run();
}

}  // namespace benchgen
