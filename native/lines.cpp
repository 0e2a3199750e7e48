// Source lines for the native back end. Takes the source text and the streams of its
// translation; gives the text's lines, a line per lexeme (the text read again lexeme by lexeme,
// lines ending at LF, CR LF or a lone CR) and a line per postfix entry.
#include <array>
#include <string_view>

#include "native/input.h"

namespace native {

namespace {

bool isdigitch(char c) {
    return c >= '0' && c <= '9';
}
bool isletter(char c) {
    return c >= 'a' && c <= 'z';
}
bool isdelim(char c) {
    return std::string_view("()>=+-*/<{};#,").find(c) != std::string_view::npos;
}

// The text up to its end or its first byte 26, which ends a source.
std::string_view sourcepart(const std::string& text) {
    std::string_view t(text);
    return t.substr(0, t.find('\x1a'));
}

void splitlines(Input& in, std::string_view t) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\n' && t[i] != '\r') continue;
        in.lines.push_back(t.substr(start, i - start));
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < t.size()) in.lines.push_back(t.substr(start));
}

// The line of every lexeme the scanner recorded from the text, in order.
std::vector<std::int32_t> tokenlines(std::string_view t) {
    std::vector<std::int32_t> lines;
    std::int32_t line = 1;
    for (std::size_t i = 0; i < t.size();) {
        char c = t[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))) ++line;
        if (isdigitch(c) || isletter(c)) {
            bool word = isletter(c);
            while (i < t.size() && (isdigitch(t[i]) || (word && isletter(t[i])))) ++i;
            lines.push_back(line);
            continue;
        }
        if (isdelim(c)) {
            lines.push_back(line);
            // "==", "<=" and ">=" are one lexeme
            if ((c == '=' || c == '<' || c == '>') && i + 1 < t.size() && t[i + 1] == '=') ++i;
        }
        ++i;
    }
    return lines;
}

// Gives each lexeme its line. Temporaries (the results of triads) stand in the lexeme stream
// behind the lexeme they follow and take its line; every other lexeme is one of the text's.
bool lexemelines(Input& in, std::string_view t) {
    std::vector<std::int32_t> tokens = tokenlines(t);
    std::vector<bool> temp(in.lexemes.size(), false);
    for (const triad& d : in.triads)
        if (d.result >= 0 && static_cast<std::size_t>(d.result) < temp.size())
            temp[static_cast<std::size_t>(d.result)] = true;
    in.lexemeline.assign(in.lexemes.size(), 0);
    std::size_t next = 0;
    std::int32_t line = 1;
    for (std::size_t p = 0; p < in.lexemes.size(); ++p) {
        if (!temp[p]) {
            if (next >= tokens.size()) return false;
            line = tokens[next++];
        }
        in.lexemeline[p] = line;
    }
    return next == tokens.size();
}

bool isgroupstart(const Input& in, std::size_t q) {
    if (q + 4 >= in.postfix.size()) return false;
    lexref op = in.postfix[q + 3];
    return in.postfix[q].table == 3 && in.postfix[q + 1] == lexref{2, ROW_PRI} && op.table == 2 &&
           op.index >= ROW_PLU && op.index <= ROW_DLV;
}

// The names of declarations in a body ("int a , int b ;"), which the postfix stream does not
// repeat, unlike a function's name and its parameters (inside parentheses).
std::vector<bool> declarations(const Input& in) {
    std::vector<bool> declared(in.lexemes.size(), false);
    std::int32_t depth = 0;
    for (std::size_t p = 0; p < in.lexemes.size(); ++p) {
        lexref e = in.lexemes[p];
        if (e == lexref{2, ROW_LPR}) ++depth;
        if (e == lexref{2, ROW_RPR}) --depth;
        bool named = p > 0 && in.lexemes[p - 1] == lexref{1, LEX_INT} && e.table == 3;
        bool head = p + 1 < in.lexemes.size() && in.lexemes[p + 1] == lexref{2, ROW_LPR};
        if (named && depth <= 0 && !head) declared[p] = true;
    }
    return declared;
}

// Follows the postfix stream through the lexeme stream: an operand is the next lexeme that
// names the same entry, a statement's mark the next lexeme of its keyword; every other entry
// (and the five entries of a flushed triad, which repeat earlier lexemes) keeps the line so far.
void postfixlines(Input& in) {
    in.postfixline.assign(in.postfix.size(), 0);
    std::size_t cursor = 0;
    std::int32_t line = 0;
    bool lost = false;
    std::vector<bool> declared = declarations(in);
    auto follow = [&](lexref want) {
        std::size_t p = cursor;
        while (p < in.lexemes.size() && (in.lexemes[p] != want || declared[p])) ++p;
        if (p == in.lexemes.size()) {
            lost = true;  // the stream has a shape not foreseen: keep the last line found
            return;
        }
        line = in.lexemeline[p];
        cursor = p + 1;
    };
    for (std::size_t q = 0; q < in.postfix.size(); ++q) {
        lexref e = in.postfix[q];
        if (isgroupstart(in, q)) {
            for (std::size_t k = q; k < q + 5; ++k) in.postfixline[k] = line;
            q += 4;
            continue;
        }
        if (!lost) {
            if (e.table == 3 || e.table == 4 || e.table == 5)
                follow({e.table == 4 ? 4 : 3, e.index});
            else if (e.table == 2 && e.index >= ROW_SCAN && e.index <= ROW_PRINT)
                follow(
                    {1, std::array{LEX_SCAN, LEX_RETURN, LEX_IF, LEX_PRINT}[e.index - ROW_SCAN]});
            else if (e == lexref{2, ROW_MAINF})
                follow({1, LEX_MAIN});
            else if (e == lexref{2, ROW_FUN} && q + 1 < in.postfix.size() &&
                     in.postfix[q + 1].table == 3 &&
                     (q == 0 || in.postfix[q - 1] != lexref{2, ROW_JUMP})) {
                follow(in.postfix[q + 1]);
                if (!lost) --cursor;  // the head takes its name's line; the name follows
            }
        }
        in.postfixline[q] = line;
    }
}

}  // namespace

void findlines(Input& in) {
    std::string_view t = sourcepart(*in.text);
    splitlines(in, t);
    if (!lexemelines(in, t)) {
        in.lexemeline.clear();
        return;
    }
    postfixlines(in);
}

}  // namespace native
