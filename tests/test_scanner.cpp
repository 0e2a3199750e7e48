// The scanner: lexeme codes, stream entries, tables, the postfix side effect, line counting,
// bad characters, the end of the text; and that both passes and the views' scan read one text
// alike.
#include <gtest/gtest.h>

#include "lexer/scanner.h"
#include "platform/sourcelines.h"
#include "tests/support.h"

using testing_support::boxes;
using testing_support::loglines;
using testing_support::startsource;

namespace {

struct Scanned {
    std::vector<int> lexes;
    std::vector<lexref> stream;
};

// Every lexeme of `text` until the end, with the stream it recorded.
Scanned scanall(Pass2& s, const std::string& text) {
    startsource(s, text);
    Scanned out;
    for (int guard = 0; guard < 10000; ++guard) {
        nextlex(s);
        if (s.lex == LEX_END) break;
        out.lexes.push_back(s.lex);
    }
    out.stream.assign(s.lexemes.begin(), s.lexemes.begin() + s.nlex);
    return out;
}

struct Case {
    const char* text;
    std::vector<int> lexes;
    std::vector<lexref> stream;
};

}  // namespace

TEST(Scanner, LexemesAndStreamEntries) {
    const Case cases[] = {
        {"a<=b", {309, 60, 61, 309}, {{3, 0}, {2, 10}, {3, 1}}},
        {"a< =b", {309, 60, 61, 309}, {{3, 0}, {2, 7}, {2, 0}, {3, 1}}},
        {"a==b", {309, 61, 61, 309}, {{3, 0}, {2, 9}, {3, 1}}},
        {"a>=b", {309, 62, 61, 309}, {{3, 0}, {2, 11}, {3, 1}}},
        {"x=1", {309, 61, 308}, {{3, 0}, {2, 0}, {4, 0}}},
        {"12ab", {308, 309}, {{4, 0}, {3, 0}}},
        {"int void if else main print scan return",
         {300, 301, 302, 303, 304, 305, 306, 307},
         {{1, 300}, {1, 301}, {1, 302}, {1, 303}, {1, 304}, {1, 305}, {1, 306}, {1, 307}}},
        {"int5 inte x1 printx", {309, 309, 309, 309}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {"( ) , ; { } + - * /",
         {40, 41, 44, 59, 123, 125, 43, 45, 42, 47},
         {{2, 5}, {2, 6}, {2, 12}, {2, 13}, {2, 14}, {2, 15}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"#", {35}, {{2, 35}}},
        {"abc 5 abc 5", {309, 308, 309, 308}, {{3, 0}, {4, 0}, {3, 0}, {4, 1}}},
    };
    for (const Case& c : cases) {
        Pass2 s;
        Scanned got = scanall(s, c.text);
        EXPECT_EQ(got.lexes, c.lexes) << c.text;
        EXPECT_EQ(got.stream, c.stream) << c.text;
    }
}

// Near misses of every keyword, and words whose first letter and length come to a keyword's
// modulo 32, are identifiers.
TEST(Scanner, KeywordsMatchOnlyWholeWords) {
    const std::string words[] = {"in",      "iff",  "it",   "voi",
                                 "voids",   "els",  "elsa", "mai",
                                 "maim",    "prin", "scam", "retur",
                                 "returns", "hxyz", "jx",   "iabcdefghijklmnopqrstuvwxyzabcdefgh"};
    std::string text;
    Scanned want;
    for (const std::string& w : words) {
        text += w + " ";
        want.stream.push_back({3, static_cast<std::int32_t>(want.lexes.size())});
        want.lexes.push_back(LEX_IDENT);
    }
    want.lexes.push_back(LEX_IF);
    want.stream.push_back({1, LEX_IF});
    Pass2 s;
    Scanned got = scanall(s, text + "if");
    EXPECT_EQ(got.lexes, want.lexes);
    EXPECT_EQ(got.stream, want.stream);
}

TEST(Scanner, FoldsTheSecondCharacterOfAComparisonOnly) {
    // Only "=" right after a recorded "==", "<=" or ">=" is folded; one after "=" alone is not.
    Pass2 s;
    Scanned got = scanall(s, "a = = b");
    EXPECT_EQ(got.stream, (std::vector<lexref>{{3, 0}, {2, 0}, {2, 0}, {3, 1}}));
    got = scanall(s, "a>=;=");
    EXPECT_EQ(got.stream, (std::vector<lexref>{{3, 0}, {2, 11}, {2, 13}, {2, 0}}));
    // A folded "=" leaves the comparison pending: the "=" after it folds too, blanks between.
    for (const char* text : {"a===b", "a== =b", "a==\r\n=b"}) {
        got = scanall(s, text);
        EXPECT_EQ(got.lexes, (std::vector<int>{309, 61, 61, 61, 309})) << text;
        EXPECT_EQ(got.stream, (std::vector<lexref>{{3, 0}, {2, 9}, {3, 1}})) << text;
    }
}

TEST(Scanner, TablesThreeAndFour) {
    Pass2 s;
    scanall(s, "abc 5 x abc 5 4294967297 99999999999999999999 2147483648");
    ASSERT_EQ(s.ntab3, 2);
    EXPECT_EQ(s.tab3[0].name, "abc");
    EXPECT_EQ(s.tab3[1].name, "x");
    EXPECT_EQ(s.tab3[0].isfunc, 0);
    ASSERT_EQ(s.ntab4, 5);
    EXPECT_EQ(s.tab4[0], 5);
    EXPECT_EQ(s.tab4[1], 5);
    EXPECT_EQ(s.tab4[2], 1);           // 2^32 + 1 wraps around
    EXPECT_EQ(s.tab4[3], 1661992959);  // 10^20 mod 2^32
    EXPECT_EQ(s.tab4[4], INT32_MIN);
}

TEST(Scanner, NamesOfAnyLengthAreKeptAndFoundAgain) {
    // 15 characters are the most a name holds in place; longer ones live apart from the entry,
    // and must survive the table's growth and its entries being copied and overwritten.
    const std::string fifteen(15, 'q'), sixteen = "r" + std::string(15, '7'),
                                        long_ = std::string(300, 'z');
    Pass2 s;
    std::string text;
    for (const std::string& n : {fifteen, sixteen, long_, std::string("a")}) text += n + " ";
    for (int i = 0; i < 2000; ++i) text += "v" + std::to_string(i) + " ";
    text += long_ + " " + sixteen + " " + fifteen;
    Scanned got = scanall(s, text);
    ASSERT_EQ(s.ntab3, 2004);
    EXPECT_EQ(s.tab3[0].name, fifteen);
    EXPECT_EQ(s.tab3[1].name, sixteen);
    EXPECT_EQ(s.tab3[2].name, long_);
    EXPECT_EQ(s.tab3[2003].name, "v1999");
    const std::vector<lexref> tail(got.stream.end() - 3, got.stream.end());
    EXPECT_EQ(tail, (std::vector<lexref>{{3, 2}, {3, 1}, {3, 0}}));

    std::vector<idd> copied(s.tab3.begin(), s.tab3.begin() + 3);
    copied[0] = copied[2];  // in place over a name in place, and the other way round
    copied[2] = idd{"b", 0, 0};
    copied[1] = std::move(copied[0]);
    EXPECT_EQ(copied[1].name, long_);
    EXPECT_EQ(copied[2].name, "b");
    EXPECT_EQ(s.tab3[2].name, long_);
}

TEST(Scanner, PostfixSideEffectOnlyForOperatorsAndOnlyBehindAnEntry) {
    Pass2 s;
    startsource(s, "x = a + 1 ; ( a ) , < b");
    nextlex(s);  // x: the stream is empty, so the following "=" is not appended
    nextlex(s);
    EXPECT_EQ(s.npostfix, 0);
    addpostfix(s, {3, 0});  // the translator's entry for x (tab3 position 0)
    nextlex(s);             // a
    addpostfix(s, {3, 1});
    nextlex(s);  // +
    ASSERT_EQ(s.npostfix, 3);
    EXPECT_EQ(s.postfix[2], (lexref{2, 1}));
    for (int i = 0; i < 6; ++i) nextlex(s);  // 1 ; ( a ) ,
    EXPECT_EQ(s.npostfix, 3);
    nextlex(s);  // <
    EXPECT_EQ(s.postfix[3], (lexref{2, 7}));
}

TEST(Scanner, CountsLinesAndReportsBadCharactersOnce) {
    Pass2 s;
    startsource(s, "a\r\n\r\nInt_ b\r\n");
    nextlex(s);
    EXPECT_EQ(s.nst, 1);
    nextlex(s);  // "I": reported, passed over, no lexeme
    EXPECT_EQ(s.lex, LEX_IDENT);
    EXPECT_EQ(s.nlex, 1);
    EXPECT_EQ(boxes(s), std::vector<std::string>{"Nedopustimiy simvol v stroke 3"});
    nextlex(s);  // "nt"
    EXPECT_EQ(s.nlex, 2);
    nextlex(s);  // "_"
    nextlex(s);  // b
    EXPECT_EQ(s.nst, 3);
    EXPECT_EQ(s.nlex, 3);
    nextlex(s);
    EXPECT_EQ(s.lex, LEX_END);
    EXPECT_EQ(boxes(s).size(), 2u);
    EXPECT_TRUE(loglines(s).empty());
}

TEST(Scanner, EndOfSourceStaysTheEnd) {
    for (const char* text : {"", "   \r\n\t ", "a  \r\n  ", "a\x1a b", "a", "\x1a", "a\x1a"}) {
        Pass2 s;
        startsource(s, text);
        int lexemes = 0;
        for (int i = 0; i < 5; ++i) {
            nextlex(s);
            if (s.lex != LEX_END) ++lexemes;
        }
        EXPECT_EQ(s.lex, LEX_END) << text;
        EXPECT_LE(lexemes, 1) << text;
        EXPECT_EQ(s.nlex, lexemes) << text;
    }
}

TEST(Scanner, IdentifierPositionsAreFirstMatchesAfterEveryReset) {
    // As pass 2 does it: the count goes back to 0 while old entries stay behind.
    Pass2 s;
    startsource(s, "a b c");
    for (int i = 0; i < 3; ++i) nextlex(s);
    s.ntab3 = 0;
    s.srcfile.reset_from(std::make_shared<const std::string>("c a x b"));
    s.ch = 13;
    s.lex = 1;
    nextlex(s);                               // c
    nextlex(s);                               // a
    putat(s.tab3, s.ntab3, idd{"T0", 0, 0});  // a temporary takes position 2, where c stood
    nextlex(s);                               // x
    nextlex(s);                               // b
    ASSERT_EQ(s.ntab3, 5);
    EXPECT_EQ(s.tab3[0].name, "c");
    EXPECT_EQ(s.tab3[1].name, "a");
    EXPECT_EQ(s.tab3[3].name, "x");
    EXPECT_EQ(s.tab3[4].name, "b");
    EXPECT_EQ(findident(s, "c"), 0);
    EXPECT_EQ(findident(s, "b"), 4);
    EXPECT_EQ(findident(s, "T0"), -1);  // temporaries are never found as identifiers
    EXPECT_EQ(findident(s, "zz"), -1);
}

TEST(Scanner, ManyIdentifiersKeepTheirPositions) {
    auto name = [](int i) { return std::string(1, 'v').append(std::to_string(i)); };
    std::string text;
    for (int i = 0; i < 5000; ++i) text.append(name(i % 2500)).append(" ");
    Pass2 s;
    startsource(s, text);
    for (int i = 0; i < 5000; ++i) nextlex(s);
    ASSERT_EQ(s.ntab3, 2500);
    for (int i = 0; i < 2500; i += 97) EXPECT_EQ(findident(s, name(i)), i);
    EXPECT_EQ(s.lexemes[4999], (lexref{3, 2499}));
}

// A NUL is a blank, also as the last byte of the text; a byte 26 ends the text wherever it is.
TEST(Scanner, NulIsABlankAndByte26TheEnd) {
    struct Bytes {
        std::string text;
        std::vector<int> lexes;
    };
    const Bytes cases[] = {
        {std::string("a\0b", 3), {309, 309}},
        {std::string("a\0", 2), {309}},
        {std::string("\0\0", 2), {}},
        {std::string("a\0\032b", 4), {309}},  // \032: the byte 26
        {std::string("(\032)", 3), {40}},
        {std::string("12\0323", 4), {308}},
    };
    for (const Bytes& c : cases) {
        Pass2 s;
        EXPECT_EQ(scanall(s, c.text).lexes, c.lexes) << testing::PrintToString(c.text);
    }
}

// A line ends at CR LF, at a CR alone and at an LF alone; a text may begin with an LF.
TEST(Scanner, CountsLineEndsOfEveryKind) {
    const std::string text = "\na\r\nb\rc\nd\r\r\ne\n\rf\n\n";
    Pass2 s;
    startsource(s, text);
    std::vector<int> lines;
    for (nextlex(s); s.lex != LEX_END; nextlex(s)) lines.push_back(s.nst);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 7, 9}));
    EXPECT_EQ(s.nst, 11);
    // The line numbers are those every view splits the text by.
    const auto split = platform::sourcelines(text);
    const std::string names = "abcdef";
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(split.at(static_cast<std::size_t>(lines[i] - 1)), names.substr(i, 1));
}

TEST(Scanner, AClosedSourceFailsAtTheFirstRead) {
    Scan one;
    startscan(one);
    EXPECT_THROW(nextlex(one), platform::IoError);
    Pass2 two;
    formreset(two);
    EXPECT_THROW(nextlex(two), platform::IoError);
}

namespace {

// What a reader of the scanner sees: each lexeme's code and line, and each bad character's
// line as code 0.
using Seen = std::vector<std::pair<int, int>>;

template <class P>
Seen seenby(const std::string& text) {
    P s;
    startsource(s, text);
    Seen seen;
    for (int guard = 0; guard < 100000; ++guard) {
        const std::size_t boxed = s.messages.size();
        nextlex(s);
        if (s.messages.size() != boxed)
            seen.emplace_back(0, s.nst);
        else if (s.lex == LEX_END)
            break;
        else
            seen.emplace_back(s.lex, s.nst);
    }
    return seen;
}

Seen seenbymarks(const std::string& text) {
    Seen seen;
    for (const ScanMark& m : ::scanall(std::make_shared<const std::string>(text)))
        seen.emplace_back(m.code, m.line);
    return seen;
}

}  // namespace

// Pass 1 reads only codes and lines, pass 2 records, the views note marks: all three read any text
// to the same lexemes on the same lines.
TEST(Scanner, BothPassesAndTheMarksReadATextAlike) {
    std::vector<std::string> texts = {
        "#\r\nint f ( int x ) {\r\n  x = x * 2 + 10 ;\r\n  return ( x ) ;\r\n}\r\n"
        "void main ( ) {\r\n  if ( f ( 3 ) >= 4 ) { print ( 1 ) ; } ;\r\n}\r\n",
        "#\nvoid main ( ) {\nint a ;\na = b c ;\n}\n",
        "#\rvoid main ( ) {\ra==b<=c>=d< =e;\r}",
        "\n\n  Int_x $ 12ab a===b\t\v\f9999999999 \x80\xff z",
        std::string("a\0b\r\n\0c\032d e", 12),
        "a=",
        "=",
        "$",
        "a$",
        "",
        "\r",
        "\n\r\n\r",
    };
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c == 26 ? ' ' : c);
    texts.push_back(all + all);
    for (const std::string& text : texts) {
        const Seen one = seenby<Scan>(text);
        EXPECT_EQ(one, seenby<Pass2>(text)) << testing::PrintToString(text);
        EXPECT_EQ(one, seenbymarks(text)) << testing::PrintToString(text);
    }
}
