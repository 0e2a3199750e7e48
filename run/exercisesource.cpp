// The generator behind exercisesource. Its output for a seed must never change: a teacher hands
// out seeds and keeps them. Every draw, the order of the draws and their mapping to a range are
// part of that contract (the golden test freezes them), so the generator is its own splitmix64
// with its own mappings, never the standard library's distributions or shuffle, whose results
// differ between libraries. Change nothing here that changes a byte of any output; a new kind of
// program needs a generator of its own.
#include "run/exercisesource.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

class Draw {
  public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1 (n > 0), by the remainder.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool onein(int n) { return below(n) == 0; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }
    // Fisher-Yates, from the last place down.
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

  private:
    std::uint64_t state_;
};

// Plain words, none a keyword, a register's name or the other list's word (the two lists must
// never meet, also with a number behind).
constexpr std::array<std::string_view, 16> kFunctionWords = {
    "mix",  "calc", "blend", "fold",  "turn",  "shape", "tweak", "stir",
    "brew", "spin", "warp",  "weave", "churn", "forge", "knead", "bake"};
constexpr std::array<std::string_view, 34> kVariableWords = {
    "a",   "b",   "c",   "d",   "e",   "g",   "h",   "k",   "m",   "n",   "p",   "q",
    "r",   "s",   "t",   "u",   "v",   "w",   "x",   "y",   "z",   "sum", "acc", "val",
    "res", "num", "cnt", "top", "low", "mid", "big", "tmp", "old", "lim"};

// Names in a shuffled order, each once: past the words, the words again with 2, 3, ... behind.
class Names {
  public:
    template <std::size_t N>
    Names(const std::array<std::string_view, N>& words, Draw& d)
        : words_(words.begin(), words.end()) {
        d.shuffle(words_);
    }
    std::string take() {
        std::string name(words_[next_ % words_.size()]);
        if (const std::size_t round = next_ / words_.size(); round > 0)
            name += std::to_string(round + 1);
        ++next_;
        return name;
    }

  private:
    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
};

bool holds(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// What a body's statements may read and write.
struct Scope {
    std::vector<std::string> defined;  // have a value, in the order they got it
    std::vector<std::string> unread;   // defined and not read yet
    std::vector<std::string> unset;    // locals still without a value
    std::string last;                  // the last one given a value
};

// An expression's text, how it binds (1 a sum, 2 a product, 3 an operand) and whether its last
// operand is a constant.
struct Piece {
    std::string text;
    int level = 3;
    bool constanttail = false;
};

// How a body is laid out: its ifs (the statements in each), its plain statements, its locals.
struct Plan {
    std::vector<int> ifs;
    int plain = 0;
    int locals = 0;
};

struct Function {
    std::string name;
    std::vector<std::string> params;
    int callee = -1;  // the earlier function it calls, or -1
};

class Generator {
  public:
    explicit Generator(std::uint64_t seed)
        : d_(seed), functionnames_(kFunctionWords, d_), variablenames_(kVariableWords, d_) {}
    std::string program(int lines);

  private:
    void line(int indent, const std::string& text) {
        out_.append(static_cast<std::size_t>(indent) * 2, ' ').append(text).push_back('\n');
    }
    Plan plan(int avail, bool mustif, int calls, bool function);
    void function(const Function& f, int body, bool mustif);
    void mainfunction(const std::vector<int>& roots, int scans, int body, bool mustif);
    // Statements.
    std::string target(Scope& s, bool top);
    void assign(Scope& s, int indent, bool top);
    void call(Scope& s, int indent, const Function& f, const std::string& into);
    void ifstatement(Scope& s, int indent, int statements, bool inmain);
    void print(Scope& s, int indent, const std::string& first);
    void defined(Scope& s, const std::string& v);
    int reading(const Scope& s, const std::string& first);
    // Expressions over the scope's values.
    Piece expression(Scope& s, int ops, const std::string& first = "");
    Piece operand(Scope& s, int ops, bool needvar, char parent);
    std::string variable(Scope& s, bool must);
    bool anyfree(const Scope& s) const;
    std::string condition(Scope& s);

    Draw d_;
    Names functionnames_, variablenames_;
    std::vector<Function> functions_;
    std::string out_;
    std::vector<std::string> used_;  // the variables the expression being made reads
    std::string first_;              // the variable its first operand should be
};

std::string Generator::program(int lines) {
    const int n = std::clamp(lines, kExerciseLinesMin, kExerciseLinesMax);
    const int per = 6 + d_.below(4);
    int count = 1 + std::max(0, n - 15) / per;
    std::vector<int> roots;
    int base = 0;
    for (;; --count) {
        functions_.assign(static_cast<std::size_t>(count), Function{});
        std::vector<bool> called(functions_.size(), false);
        int callers = 0;
        for (int i = 1; i < count; ++i)
            if (!d_.onein(3)) {
                functions_[i].callee = d_.below(i);
                called[static_cast<std::size_t>(functions_[i].callee)] = true;
                ++callers;
            }
        roots.clear();
        for (int i = 0; i < count; ++i)
            if (!called[static_cast<std::size_t>(i)]) roots.push_back(i);
        // "#"; each function's head, return and "}", and its call; main's head, declarations,
        // one scan, its calls, the print and "}"; the if with one statement.
        base = 1 + 3 * count + callers + 5 + static_cast<int>(roots.size()) + 3;
        if (base <= n || count == 1) break;
    }
    int slack = n - base;
    const int scans = 1 + d_.below(std::min(2, slack) + 1);
    slack -= scans - 1;
    const int ifhome = d_.below(count + 1);  // count: main
    std::vector<int> extra(static_cast<std::size_t>(count) + 1, 0);
    for (int k = 0; k < slack; ++k) ++extra[static_cast<std::size_t>(d_.below(count + 1))];

    for (Function& f : functions_) {
        f.name = functionnames_.take();
        const int params = 1 + d_.below(3);
        for (int k = 0; k < params; ++k) f.params.push_back(variablenames_.take());
    }
    line(0, "#");
    for (int i = 0; i < count; ++i)
        function(functions_[static_cast<std::size_t>(i)], extra[static_cast<std::size_t>(i)],
                 ifhome == i);
    mainfunction(roots, scans, extra.back(), ifhome == count);
    return out_;
}

Plan Generator::plan(int avail, bool mustif, int calls, bool function) {
    Plan p;
    if (mustif) p.ifs.push_back(1);
    while (avail >= 3 && d_.onein(4)) {
        p.ifs.push_back(1);
        avail -= 3;
    }
    for (int& size : p.ifs) {
        const int grow = d_.below(std::min(2, avail) + 1);
        size += grow;
        avail -= grow;
    }
    if (function && avail + calls >= 2 && !d_.onein(4)) {
        --avail;  // the declarations' line
        p.locals = 1 + d_.below(std::min(3, avail + calls));
    }
    p.plain = avail;
    return p;
}

// The kinds of a body's statements in their order: 'c' a call, 'i' an if, 'a' an assignment,
// 'p' a print.
std::vector<char> order(Draw& d, int calls, std::size_t ifs, int assigns, int prints) {
    std::vector<char> kinds;
    kinds.insert(kinds.end(), static_cast<std::size_t>(calls), 'c');
    kinds.insert(kinds.end(), ifs, 'i');
    kinds.insert(kinds.end(), static_cast<std::size_t>(assigns), 'a');
    kinds.insert(kinds.end(), static_cast<std::size_t>(prints), 'p');
    d.shuffle(kinds);
    return kinds;
}

std::string declarations(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& v : names) text += (text.empty() ? "int " : " , int ") + v;
    return text + " ;";
}

void Generator::function(const Function& f, int body, bool mustif) {
    const int calls = f.callee >= 0 ? 1 : 0;
    const Plan p = plan(body, mustif, calls, true);
    std::string head = "int " + f.name + " (";
    for (std::size_t k = 0; k < f.params.size(); ++k)
        head += (k == 0 ? " int " : " , int ") + f.params[k];
    line(0, head + " ) {");
    Scope s;
    s.defined = s.unread = f.params;
    for (int k = 0; k < p.locals; ++k) s.unset.push_back(variablenames_.take());
    if (!s.unset.empty()) line(1, declarations(s.unset));
    std::size_t nextif = 0;
    for (char kind : order(d_, calls, p.ifs.size(), p.plain, 0)) {
        if (kind == 'c')
            call(s, 1, functions_[static_cast<std::size_t>(f.callee)], target(s, true));
        else if (kind == 'i')
            ifstatement(s, 1, p.ifs[nextif++], false);
        else
            assign(s, 1, true);
    }
    const std::string first = s.last.empty() ? s.defined.back() : s.last;
    line(1, "return ( " + expression(s, reading(s, first), first).text + " ) ;");
    line(0, "}");
}

void Generator::mainfunction(const std::vector<int>& rootlist, int scans, int body, bool mustif) {
    const Plan p = plan(body, mustif, 0, false);
    int prints = 0;
    for (int k = 0; k < p.plain; ++k) prints += d_.onein(4) ? 1 : 0;
    const int assigns = p.plain - prints;
    std::vector<std::string> names, results;
    for (int k = 0; k < scans; ++k) names.push_back(variablenames_.take());
    for (std::size_t k = 0; k < rootlist.size(); ++k) results.push_back(variablenames_.take());
    Scope s;
    if (assigns > 0 && d_.onein(2)) s.unset.push_back(variablenames_.take());
    std::vector<std::string> all = names;
    all.insert(all.end(), results.begin(), results.end());
    all.insert(all.end(), s.unset.begin(), s.unset.end());
    line(0, "void main ( ) {");
    line(1, declarations(all));
    for (const std::string& v : names) {
        line(1, "scan " + v + " ;");
        defined(s, v);
    }
    std::vector<int> roots = rootlist;
    d_.shuffle(roots);
    std::size_t nextroot = 0, nextif = 0;
    for (char kind : order(d_, static_cast<int>(roots.size()), p.ifs.size(), assigns, prints)) {
        if (kind == 'c') {
            call(s, 1, functions_[static_cast<std::size_t>(roots[nextroot])], results[nextroot]);
            ++nextroot;
        } else if (kind == 'i') {
            ifstatement(s, 1, p.ifs[nextif++], true);
        } else if (kind == 'a') {
            assign(s, 1, true);
        } else {
            print(s, 1, "");
        }
    }
    line(1, "print ( " + expression(s, reading(s, s.last), s.last).text + " ) ;");
    line(0, "}");
}

// The operations of a body's last expression: enough to read the values not read yet beside
// `first` (at most 3), else 0 to 2.
int Generator::reading(const Scope& s, const std::string& first) {
    int fresh = 0;
    for (const std::string& x : s.unread) fresh += x != first ? 1 : 0;
    return std::min(3, std::max(d_.below(3), fresh));
}

// `v` was given a value: a value not read yet.
void Generator::defined(Scope& s, const std::string& v) {
    if (!holds(s.defined, v)) s.defined.push_back(v);
    if (!holds(s.unread, v)) s.unread.push_back(v);
    s.last = v;
}

// Where a value goes: a local without one first (at the body's top level), else a variable
// whose value was read already, so that no value is lost unread where that can be helped.
std::string Generator::target(Scope& s, bool top) {
    if (top && !s.unset.empty()) {
        std::string v = s.unset.front();
        s.unset.erase(s.unset.begin());
        return v;
    }
    std::vector<std::string> read;
    for (const std::string& x : s.defined)
        if (!holds(s.unread, x)) read.push_back(x);
    return d_.pick(read.empty() ? s.defined : read);
}

void Generator::assign(Scope& s, int indent, bool top) {
    const std::string into = target(s, top);
    const int ops = 1 + d_.below(2) + (d_.onein(4) ? 1 : 0);
    line(indent, into + " = " + expression(s, ops).text + " ;");
    defined(s, into);
}

// Arguments are single variables, as the language has them; distinct where there are enough.
void Generator::call(Scope& s, int indent, const Function& f, const std::string& into) {
    used_.clear();
    std::string args;
    for (std::size_t k = 0; k < f.params.size(); ++k)
        args += (k == 0 ? " " : " , ") + variable(s, true);
    line(indent, into + " = " + f.name + " (" + args + " ) ;");
    defined(s, into);
}

void Generator::ifstatement(Scope& s, int indent, int statements, bool inmain) {
    line(indent, "if ( " + condition(s) + " ) {");
    for (int k = 0; k < statements; ++k) {
        const bool last = k + 1 == statements;
        if (inmain && d_.onein(3))
            print(s, indent + 1, "");
        else if (!inmain && last && d_.onein(4))
            line(indent + 1, "return ( " + expression(s, d_.below(2)).text + " ) ;");
        else
            assign(s, indent + 1, false);
    }
    line(indent, "} ;");
}

void Generator::print(Scope& s, int indent, const std::string& first) {
    line(indent, "print ( " + expression(s, d_.below(2), first).text + " ) ;");
}

std::string Generator::condition(Scope& s) {
    static constexpr std::array<const char*, 5> kComparisons = {">", "<", ">=", "<=", "=="};
    const Piece left = expression(s, d_.below(2));
    const char* comparison = kComparisons[static_cast<std::size_t>(d_.below(5))];
    std::string right = d_.onein(2) ? variable(s, false) : "";
    if (right.empty()) right = std::to_string(d_.below(11));
    return left.text + ' ' + comparison + ' ' + right;
}

// An expression of `ops` operations whose first operand is a variable (`first` when given).
Piece Generator::expression(Scope& s, int ops, const std::string& first) {
    used_.clear();
    first_ = first;
    return operand(s, ops, true, 0);
}

// Each operation's left operand holds a variable, so that no part of an expression is constant;
// a divisor is a constant above 1, so that no division fails.
Piece Generator::operand(Scope& s, int ops, bool needvar, char parent) {
    if (ops == 0) {
        if (std::string v = variable(s, needvar); !v.empty()) return {v, 3, false};
        return {std::to_string(parent == '*' ? 2 + d_.below(8) : 1 + d_.below(9)), 3, true};
    }
    char op = "+-*/"[d_.below(4)];
    auto levelof = [](char o) { return o == '+' || o == '-' ? 1 : 2; };
    Piece left, right;
    if (op == '/') {
        left = operand(s, ops - 1, needvar, op);
        // x / 4 / 9 is x / 36, and x * 5 / 2 reads as a fraction: a sum then.
        if (left.constanttail && left.level == 2) {
            op = '+';
            right = operand(s, 0, false, op);
        } else {
            right = {std::to_string(2 + d_.below(8)), 3, true};
        }
    } else {
        const int k = d_.below(ops);
        left = operand(s, k, needvar, op);
        // Two constants in a row at one level (x + 4 + 2) would be one constant, and the
        // variable read again instead (x - 3 - x) would cancel: the other level then.
        if (left.constanttail && left.level == levelof(op) && !anyfree(s))
            op = op == '*' ? '+' : '*';
        const bool joined = left.constanttail && left.level == levelof(op);
        right = operand(s, ops - 1 - k, joined || ops - 1 - k > 0, op);
    }
    const int level = levelof(op);
    if (left.level < level) left.text = "( " + left.text + " )";
    if (right.level <= level) right.text = "( " + right.text + " )";
    return {left.text + ' ' + op + ' ' + right.text, level, right.level == 3 && right.constanttail};
}

// Whether a variable with a value is not read by this expression yet.
bool Generator::anyfree(const Scope& s) const {
    for (const std::string& x : s.defined)
        if (!holds(used_, x)) return true;
    return false;
}

// A variable with a value that this expression does not read yet: one not read before where
// there is one; else, where `must` is false, none half the time or when every one is read.
std::string Generator::variable(Scope& s, bool must) {
    std::string v;
    if (!first_.empty()) {
        v.swap(first_);
    } else {
        std::vector<std::string> free, fresh;
        for (const std::string& x : s.defined)
            if (!holds(used_, x)) free.push_back(x);
        for (const std::string& x : free)
            if (holds(s.unread, x)) fresh.push_back(x);
        if (!fresh.empty()) {
            v = d_.pick(fresh);
        } else if (!free.empty() && (must || d_.onein(2))) {
            v = d_.pick(free);
        } else {
            if (!must) return "";
            v = d_.pick(s.defined);
        }
    }
    used_.push_back(v);
    std::erase(s.unread, v);
    return v;
}

}  // namespace

std::string exercisesource(std::uint64_t seed, int lines) {
    return Generator(seed).program(lines);
}
