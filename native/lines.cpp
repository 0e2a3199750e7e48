// Source lines for the native back end. Takes the source text, the streams of its translation
// and the line pass 2 recorded per lexeme; gives the text's lines, a line per lexeme and a line
// per postfix entry.
#include <array>
#include <string_view>

#include "native/input.h"
#include "native/program.h"
#include "platform/sourcelines.h"

namespace native {

namespace {

// Gives each lexeme its line. Temporaries (the results of triads) stand in the lexeme stream
// behind the lexeme they follow and take its line; every other lexeme takes the line the scanner
// was on when it recorded it.
bool lexemelines(Input& in, std::span<const std::int32_t> recorded) {
    if (recorded.size() < in.lexemes.size()) return false;
    std::vector<bool> temp(in.lexemes.size(), false);
    for (const triad& d : in.triads)
        if (d.result >= 0 && static_cast<std::size_t>(d.result) < temp.size())
            temp[static_cast<std::size_t>(d.result)] = true;
    in.lexemeline.assign(in.lexemes.size(), 0);
    std::int32_t line = 1;
    for (std::size_t p = 0; p < in.lexemes.size(); ++p) {
        if (!temp[p]) line = recorded[p];
        in.lexemeline[p] = line;
    }
    return true;
}

bool isgroupstart(const Input& in, std::size_t q) {
    if (q + 4 >= in.postfix.size()) return false;
    lexref op = in.postfix[q + 3];
    return in.postfix[q].table == 3 && in.postfix[q + 1] == lexref{2, ROW_PRI} && isarithop(op);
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
            else if (isfunchead(in, static_cast<std::int64_t>(q)) && q + 1 < in.postfix.size() &&
                     in.postfix[q + 1].table == 3) {
                follow(in.postfix[q + 1]);
                if (!lost) --cursor;  // the head takes its name's line; the name follows
            }
        }
        in.postfixline[q] = line;
    }
}

}  // namespace

void findlines(Input& in, std::span<const std::int32_t> recorded, std::string_view source) {
    in.lines = platform::sourcelines(source);
    if (!lexemelines(in, recorded)) {
        in.lexemeline.clear();
        return;
    }
    postfixlines(in);
}

}  // namespace native
