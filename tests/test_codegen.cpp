// The assembly writer and the triad expansions: asm.asm from postfix streams built by hand and
// from whole sources, the worked example byte for byte, labels, calls, and malformed streams.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <random>

#include "codegen/asmwriter.h"
#include "codegen/expansions.h"
#include "platform/textwriter.h"
#include "tests/stagebystage.h"
#include "translator/program.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

// Table 2 holds the fixed words, so an operator entry is that table's number plus a row such as
// ROW_PLU.
constexpr lexref op(std::int32_t row) {
    return {2, row};
}
// A jump target sits in table 0 and counts postfix entries from 1. The entry at index 46 is
// therefore target 47, and a target one past the last entry of a 10-entry stream is 11.
constexpr lexref target(std::int32_t n) {
    return {0, n};
}

// A state with tables 3 and 4 and a postfix stream made by hand, named as a reader writes them.
class Hand {
  public:
    // Fills the fixed table of words before any entry is made. Every test builds its own Hand, so
    // positions in tables 3 and 4 start again at 0 each time.
    Hand() { inittab2(s); }
    // (3, position) of an identifier or temporary, made at its first use.
    lexref id(const std::string& name) {
        // A negative position means the name is not yet in table 3. Looking first keeps one entry
        // per name, so repeated calls with the same name return the same reference. Tests that
        // need two entries of one name must bypass this method.
        std::int32_t pos = findident(s, name);
        if (pos < 0) pos = newident(s, name);
        return {3, pos};
    }
    // An assignment or scan target is marked by table 5, but its index is still a position in
    // table 3. The destination s and the operand s therefore differ only in the first number.
    lexref dest(const std::string& name) { return {5, id(name).index}; }
    // Sets the function mark on the name's entry, making the entry if needed. Marked names get no
    // data line: with f, x and T0 in the table, only x and T0 are declared.
    lexref func(const std::string& name) {
        lexref r = id(name);
        s.tab3.setisfunc(static_cast<std::size_t>(r.index), 1);
        return r;
    }
    // Adds a new entry on every call, even for a value already stored, and returns its position.
    // putat has raised the count by then, so the new number stands at the count less one. The
    // first call on a fresh Hand gives position 0.
    lexref num(std::int32_t value) {
        putat(s.tab4, s.ntab4, value);
        return {4, s.ntab4 - 1};
    }
    // Appends in the order written. Operands made inside the braces are also evaluated from left
    // to right, so new names enter table 3 in reading order.
    void put(std::initializer_list<lexref> entries) {
        for (lexref e : entries) addpostfix(s, e);
    }
    // A flushed triad: t = left op right.
    void triad(const std::string& t, lexref left, std::int32_t row, lexref right) {
        // Five entries: the temporary, "=", left, operator, right. The temporary is looked up
        // here, after the caller's arguments have been evaluated, so a new temporary gets a later
        // table position than operands first named in the same call. Tests that depend on a fixed
        // order make their names beforehand.
        put({id(t), op(ROW_PRI), left, op(row), right});
    }

    // Open to the tests, which read the counts, overwrite single entries and set counts that the
    // tables cannot back.
    Pass2 s;
};

// The code lines of asm.asm: without the header, the data lines and the trailer.
Lines codelines(const Pass2& s) {
    Lines all = crlflines(asmtext(s));
    // The scan starts behind the four header lines. The buffer's own db line is the fourth of them
    // and does not have the ending that the loop looks for, so it has to be skipped by number.
    std::size_t from = 4;
    while (from < all.size() && all[from].ends_with(" db   0")) ++from;
    // Without three lines left for the trailer, the end iterator below would fall before the
    // start. The marker text makes the comparison fail with a readable message instead.
    if (all.size() < from + 3) return {"(too short)"};
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end() - 3);
}

// What one expansion writes, and where it ends.
struct Expanded {
    Lines lines;
    // The postfix index that the expansion returned, counted from 0. For a triad it is the index
    // of its right operand, the last of its five entries.
    std::int32_t end = 0;
};
// Runs one expansion alone, outside the walk over the whole stream, so its lines and its end
// position can be checked separately. The callable gets the Writer and returns the end position;
// gencond has none to give, so its callers return 0 and ignore the field.
template <class F>
Expanded expand(const Pass2& s, F f) {
    ScratchDir dir;
    platform::TextWriter out;
    out.assign(dir / "x.asm");
    out.rewrite();
    // The snapshot is a named local declared before the Writer, so it lives until after the Writer
    // is gone.
    const Translation t = snapshot(s);
    Writer w(t, out);
    Expanded r;
    r.end = f(w);
    // The writer is finished first and the file closed second; only then is the file read back.
    // Reading earlier could miss text that is still buffered.
    w.finish();
    out.close();
    r.lines = crlflines(readfile(dir / "x.asm"));
    return r;
}

// A sink into a string with blocks of any size.
class BlockSink : public platform::TextSink {
  public:
    // The block size is passed to the base class, which decides when text is handed on. Varying it
    // moves the block boundaries through the middle of names and fixed texts.
    explicit BlockSink(std::size_t block) : TextSink(block) {}
    std::string text;

  protected:
    // Appends, because one output may arrive in many pieces. The joined text must not depend on
    // where the pieces were cut.
    void drain(std::string_view block) override { text.append(block); }
};

// asm.asm's text for `t` written into a sink of `block` characters, with its line notes.
std::string asmthrough(const Translation& t, std::size_t block,
                       std::vector<std::int32_t>* asmlines = nullptr) {
    BlockSink out(block);
    genasm(t, out, asmlines);
    // The last block is usually only partly filled, so it has to be flushed before the text is
    // read.
    out.flush();
    return out.text;
}

// The worked example's tables and its 56 postfix entries, as the second pass leaves them.
void workedexample(Hand& h) {
    // The declarators are evaluated from left to right, which fixes the table positions: sum is 0,
    // x is 1, and so on to T3 at 9. The data lines follow this order, and the comparison with the
    // real second pass checks it entry by entry.
    lexref sum = h.func("sum"), x = h.id("x"), y = h.id("y"), s = h.id("s"), t0 = h.id("T0"),
           t1 = h.id("T1"), n = h.id("n"), m = h.id("m"), t2 = h.id("T2"), t3 = h.id("T3");
    lexref two = h.num(2), three = h.num(3);
    h.put({op(ROW_FUN), sum, x, y, op(ROW_FUN)});
    // The assignment comes before the triads that compute its source. T1 is named here at index 7,
    // while its triad only ends at index 17, so the writer must expand forward before it can write
    // the copy into s.
    h.put({h.dest("s"), op(ROW_PRI), t1});
    h.triad("T0", y, ROW_MUL, two);
    h.triad("T1", x, ROW_PLU, t0);
    h.put({op(ROW_RET), s, op(ROW_JUMP), op(ROW_FUN)});
    h.put({op(ROW_MAINF), op(ROW_SCAN), h.dest("n")});
    h.put({h.dest("m"), op(ROW_PRI), sum, op(ROW_PER), n, n, op(ROW_PER)});
    // The body is m = m - n, 8 entries at indexes 38 to 45. Target 47 is thus index 46 counted
    // from 1, the first entry of n = n / 3.
    h.put({op(ROW_IF), m, op(ROW_BOL), n, target(47), op(ROW_JUMP)});
    h.put({h.dest("m"), op(ROW_PRI), t2});
    h.triad("T2", m, ROW_MIN, n);
    h.put({h.dest("n"), op(ROW_PRI), t3});
    h.triad("T3", n, ROW_DLV, three);
    h.put({op(ROW_PRINT), m});
}

// Pass 2 over a source, then the writer: the whole asm.asm.
std::string translatedasm(Pass2& s, const std::string& source) {
    startsource(s, source);
    translate(s);
    // Only reports the error and goes on, so the text comparison in the caller still runs and
    // shows what was written. The source is printed to identify the failing case.
    EXPECT_EQ(s.errflag, 0) << source;
    return asmtext(s);
}

// The code lines of "# void main ( ) { body }" after its "start:".
Lines maincode(const std::string& body) {
    Pass2 s;
    startsource(s, "# void main ( ) { " + body + " }");
    translate(s);
    EXPECT_EQ(s.errflag, 0) << body;
    Lines code = codelines(s);
    // Checks that main's label comes first before dropping it. A body that produced something else
    // yields the marker, which matches no expected listing.
    if (code.empty() || code.front() != "start:") return {"(no start)"};
    return Lines(code.begin() + 1, code.end());
}

// Ends every line with CR LF, the last one included, as asm.asm does. An expected listing without
// the final pair would differ from the file.
std::string crlf(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// The frame around every listing. Together with kTrailer it accounts for 7 lines, which is why the
// 23 data and code lines of the overview example make a file of 30.
const Lines kHeader = {".386", ".model flat, stdcall", ".data", "buff db '  '"};
const Lines kTrailer = {"mov ah,4h", "int 21h", "end start"};

// Strings lists together in the order given, so an expected listing can reuse a shared piece such
// as the lines of a print between its own jump and label.
Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(Asm, WorkedExampleFromItsStreamMatchesTheGoldenFile) {
    Hand h;
    workedexample(h);
    // The two counts are asserted first. If the hand-made stream has drifted, the test stops here
    // rather than showing a long text difference that looks like a writer fault.
    ASSERT_EQ(h.s.npostfix, 56);
    ASSERT_EQ(h.s.ntab3, 10);
    EXPECT_EQ(asmtext(h.s), readfile(sourcetree("tests/golden/worked_example.asm")));
}

TEST(Asm, HeaderDataAndTrailer) {
    Hand h;
    h.func("f");
    h.id("x");
    h.id("T0");
    // With an empty stream the file is only the frame and the data lines. Temporaries are declared
    // like variables, and the lines follow table order.
    EXPECT_EQ(asmtext(h.s),
              ".386\r\n.model flat, stdcall\r\n.data\r\nbuff db '  '\r\n"
              "x db   0\r\nT0 db   0\r\nmov ah,4h\r\nint 21h\r\nend start\r\n");
}

TEST(Asm, ReplacesAnOlderFileAndChangesNoTable) {
    Hand h;
    workedexample(h);
    ScratchDir dir;
    writebytes(dir / "asm.asm", "old text that is longer than nothing\r\n");
    writeasm(h.s, dir / "asm.asm");
    EXPECT_EQ(readfile(dir / "asm.asm"), readfile(sourcetree("tests/golden/worked_example.asm")));
    EXPECT_EQ(h.s.npostfix, 56);
    EXPECT_EQ(h.s.ntab3, 10);
    // Exactly one directory entry may remain, so the writer must not leave a helper file beside
    // asm.asm. The two counts above show that writing did not consume the tables.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The triad template, every row: left and right as variable (v) or number (n).
TEST(Expansion, TriadTemplateEveryOperatorAndOperandKind) {
    // Each case fills the template with 7 or a on the left and 8 or b on the right, so the
    // expected lines show which operand went to which register. For + and * with a number on the
    // left only, the variable is loaded first: 7 + b gives "mov bl, b" and then "mov cl, 7". For -
    // and / the operands keep their places, since swapping them would change the result.
    struct Case {
        std::int32_t row;
        bool leftnum, rightnum;
        Lines lines;
    };
    const Case cases[] = {
        {ROW_PLU, false, false, {"mov bl, a", "mov cl, b", "add bl, cl", "mov T0,  bl"}},
        {ROW_PLU, false, true, {"mov bl, a", "mov cl, 8", "add bl, cl", "mov T0,  bl"}},
        {ROW_PLU, true, false, {"mov bl, b", "mov cl, 7", "add bl, cl", "mov T0,  bl"}},
        {ROW_PLU, true, true, {"mov bl, 7", "mov cl, 8", "add bl, cl", "mov T0,  bl"}},
        {ROW_MIN, false, false, {"mov bl, a", "mov cl, b", "sub bl, cl", "mov T0,  bl"}},
        {ROW_MIN, true, false, {"mov bl, 7", "mov cl, b", "sub bl, cl", "mov T0,  bl"}},
        {ROW_MIN, false, true, {"mov bl, a", "mov cl, 8", "sub bl, cl", "mov T0,  bl"}},
        {ROW_MUL, false, false, {"mov al, a", "mov bl, b", "mul bl", "mov T0,  al"}},
        {ROW_MUL, false, true, {"mov al, a", "mov bl, 8", "mul bl", "mov T0,  al"}},
        {ROW_MUL, true, false, {"mov al, b", "mov bl, 7", "mul bl", "mov T0,  al"}},
        {ROW_MUL, true, true, {"mov al, 7", "mov bl, 8", "mul bl", "mov T0,  al"}},
        {ROW_DLV, false, true, {"mov al, a", "mov bl, 8", "div bl,", "mov T0,  al"}},
        {ROW_DLV, false, false, {"mov al, a", "mov bl, b", "div bl", "mov T0,  al"}},
        {ROW_DLV, true, false, {"mov al, 7", "mov bl, b", "div bl", "mov T0,  al"}},
        {ROW_DLV, true, true, {"mov al, 7", "mov bl, 8", "div bl", "mov T0,  al"}},
    };
    for (const Case& c : cases) {
        // A fresh state per case, so no operand or triad of an earlier case can appear in the
        // output.
        Hand h;
        lexref t0 = h.id("T0");
        lexref left = c.leftnum ? h.num(7) : h.id("a");
        lexref right = c.rightnum ? h.num(8) : h.id("b");
        h.put({h.dest("x"), op(ROW_PRI), t0});
        h.triad("T0", left, c.row, right);
        Lines want = c.lines;
        // The statement assigns T0 to x, so each case ends with the same two copying lines after
        // its triad.
        want.insert(want.end(), {"mov al, T0", "mov x, al"});
        EXPECT_EQ(codelines(h.s), want) << "row " << c.row << " " << c.leftnum << c.rightnum;
    }
}

TEST(Expansion, GenarithStopsAtTheSourceTemporaryAndSaysWhere) {
    Hand h;  // x = (a + b) * (c - d); y = e;
    lexref t0 = h.id("T0"), t1 = h.id("T1"), t2 = h.id("T2");
    // Index 2 is the source T2, where the expansion starts. The triads of T0, T1 and T2 fill
    // indexes 3 to 7, 8 to 12 and 13 to 17. The expected end is therefore 17, and T3 at 18 to 22
    // stays untouched.
    h.put({h.dest("x"), op(ROW_PRI), t2});
    h.triad("T0", h.id("a"), ROW_PLU, h.id("b"));
    h.triad("T1", h.id("c"), ROW_MIN, h.id("d"));
    h.triad("T2", t0, ROW_MUL, t1);
    h.triad("T3", h.id("e"), ROW_PLU, h.id("f"));  // belongs to no one: must not be expanded
    Expanded r = expand(h.s, [&](Writer& w) { return genarith(w, 2); });
    EXPECT_EQ(r.end, 17);
    EXPECT_EQ(r.lines, (Lines{"mov bl, a", "mov cl, b", "add bl, cl", "mov T0,  bl",  //
                              "mov bl, c", "mov cl, d", "sub bl, cl", "mov T1,  bl",  //
                              "mov al, T0", "mov bl, T1", "mul bl", "mov T2,  al"}));
}

// The returned position equals the starting one when there is nothing to expand. The caller can
// then continue after the returned index in either case, without asking what kind of source it
// had.
TEST(Expansion, GenarithExpandsNothingForANumberOrAPlainVariable) {
    Hand h;  // x = 5; y = z; print (T0);
    h.put({h.dest("x"), op(ROW_PRI), h.num(5), h.dest("y"), op(ROW_PRI), h.id("z")});
    h.put({op(ROW_PRINT), h.id("T0")});
    EXPECT_EQ(expand(h.s, [&](Writer& w) { return genarith(w, 2); }).end, 2);
    Expanded r = expand(h.s, [&](Writer& w) { return genarith(w, 5); });
    EXPECT_EQ(r.end, 5);
    EXPECT_TRUE(r.lines.empty());
}

TEST(Expansion, GenarithNeverReadsPastTheStream) {
    Hand h;  // a triad cut short by the end of the stream, and one with no matching name
    h.put({h.dest("x"), op(ROW_PRI), h.id("T9")});
    h.triad("T0", h.id("a"), ROW_PLU, h.id("b"));
    // Four of five entries, at indexes 8 to 11. The first triad at 3 to 7 is complete and is
    // written even though its name is not T9; this one lacks its right operand and must be left
    // alone.
    h.put({h.id("T1"), op(ROW_PRI), h.id("a"), op(ROW_MUL)});
    Expanded r = expand(h.s, [&](Writer& w) { return genarith(w, 2); });
    EXPECT_EQ(r.end, 7);
    EXPECT_EQ(r.lines.size(), 4u);
    // Starting positions around and far outside the 12 entries: 11 is the last index and 12 the
    // first one past it. The extremes catch a bounds check that adds an offset before comparing,
    // because that sum would overflow. Each call must return its argument unchanged.
    for (std::int32_t p : {-5, -1, 11, 12, 1000, INT32_MAX, INT32_MIN})
        EXPECT_EQ(expand(h.s, [&](Writer& w) { return genarith(w, p); }).end, p) << p;
}

// The source's name ends the expansion, whichever entry holds it: a variable and a temporary
// may share a name; names that differ only before their last character differ.
TEST(Expansion, GenarithStopsAtTheSourcesNameNotItsEntry) {
    Hand h;  // the source is the variable "T1"; the triads make temporaries "T11", "U1", "T1"
    lexref source = h.id("T1"), a = h.id("a"), b = h.id("b");
    // Appends without searching, unlike Hand::id, so the temporary T1 gets an entry of its own
    // beside the variable T1. The put calls do not raise the count; the increment in the return
    // line does, and it also yields the new position.
    auto temp = [&](const char* name) {  // "T" and a number: kept as the number, as pass 2 does
        if (name[0] == 'T')
            h.s.tab3.puttemp(static_cast<std::size_t>(h.s.ntab3), std::stoi(name + 1));
        else
            h.s.tab3.put(static_cast<std::size_t>(h.s.ntab3), idd{IdName(name), 0, 0});
        return lexref{3, h.s.ntab3++};
    };
    lexref t11 = temp("T11"), u1 = temp("U1"), t1 = temp("T1");
    // T11 begins with the same characters as T1 and U1 ends with the same one, so a comparison
    // that looks at only part of the name would stop at index 7 or 12. The full name first matches
    // at the third triad, which ends at 17 after three times four lines.
    h.put({h.dest("x"), op(ROW_PRI), source});
    h.put({t11, op(ROW_PRI), a, op(ROW_PLU), h.num(1)});
    h.put({u1, op(ROW_PRI), t11, op(ROW_PLU), h.num(2)});
    h.put({t1, op(ROW_PRI), u1, op(ROW_PLU), h.num(3)});
    h.put({temp("e"), op(ROW_PRI), a, op(ROW_PLU), b});  // belongs to no one: not expanded
    Expanded r = expand(h.s, [&](Writer& w) { return genarith(w, 2); });
    EXPECT_EQ(r.end, 17);
    ASSERT_EQ(r.lines.size(), 12u);
    EXPECT_EQ(r.lines.back(), "mov T1,  bl");

    // A source naming no entry has the empty name, as has a temporary naming none.
    h.s.postfix[2] = {3, 500};
    // Both positions lie beyond the table, so source and temporary both read as the empty name and
    // therefore match. The expansion stops after the first triad, at index 7, and the destination
    // in its last line is blank.
    h.s.postfix[3] = {3, 600};
    r = expand(h.s, [&](Writer& w) { return genarith(w, 2); });
    EXPECT_EQ(r.end, 7);
    EXPECT_EQ(r.lines, (Lines{"mov bl, a", "mov cl, 1", "add bl, cl", "mov ,  bl"}));
}

// Index 3 is the right operand of the comparison. The triads of both operands follow it, at 4 to 8
// and 9 to 13, and the target at 14 ends them. T2 belongs to the body behind the jump and must not
// appear in this expansion.
TEST(Expansion, GencondWritesBothOperandsTriadsUpToTheJumpTarget) {
    Hand h;  // if (a + 1 < b * 2) { y = e + f; }
    h.put({op(ROW_IF), h.id("T0"), op(ROW_MEN), h.id("T1")});
    h.triad("T0", h.id("a"), ROW_PLU, h.num(1));
    h.triad("T1", h.id("b"), ROW_MUL, h.num(2));
    h.put({target(25), op(ROW_JUMP), h.dest("y"), op(ROW_PRI), h.id("T2")});
    h.triad("T2", h.id("e"), ROW_PLU, h.id("f"));
    Expanded r = expand(h.s, [&](Writer& w) {
        gencond(w, 3);
        return 0;
    });
    EXPECT_EQ(r.lines, (Lines{"mov bl, a", "mov cl, 1", "add bl, cl", "mov T0,  bl",  //
                              "mov al, b", "mov bl, 2", "mul bl", "mov T1,  al"}));
    // The same stream through the whole writer: both triads come before the compare lines that use
    // T0 and T1, and the body's triad only after the jump. There are 24 entries, so target 25
    // places the label after the last one.
    EXPECT_EQ(codelines(h.s),
              (Lines{"mov bl, a", "mov cl, 1", "add bl, cl", "mov T0,  bl", "mov al, b",
                     "mov bl, 2", "mul bl", "mov T1,  al", "mov bl,T0", "mov cl,T1", "cmp bl,cl",
                     "jna a25", "mov bl, e", "mov cl, f", "add bl, cl", "mov T2,  bl", "mov al, T2",
                     "mov y, al", "a25:"}));
}

TEST(Expansion, GencondStopsAtTheJumpTargetWhereverItStands) {
    Hand h;  // if (a > = b): the lone "=" shifts the stream by one
    // With the extra "=", index 3 is no longer the right operand; b stands at 4 and the target at
    // 5. The expansion must notice the target at its shifted place, or it would run on into the
    // triad of T0 in the body.
    h.put({op(ROW_IF), h.id("a"), op(ROW_BOL), op(ROW_PRI), h.id("b"), target(14), op(ROW_JUMP)});
    h.put({h.dest("x"), op(ROW_PRI), h.id("T0")});
    h.triad("T0", h.id("c"), ROW_PLU, h.id("d"));
    EXPECT_TRUE(expand(h.s, [&](Writer& w) {
                    gencond(w, 3);
                    return 0;
                }).lines.empty());
    // The stream has 15 entries, so 13 and 14 are its last two, with no room for a triad behind
    // them. The other positions lie outside it and must produce nothing either.
    for (std::int32_t p : {-7, -1, 13, 14, 100, INT32_MAX, INT32_MIN})
        EXPECT_TRUE(expand(h.s,
                           [&](Writer& w) {
                               gencond(w, p);
                               return 0;
                           })
                        .lines.empty())
            << p;
}

TEST(Asm, StatementTemplates) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the builders capture nothing; each receives
        // the state it fills.
        void (*build)(Hand&);
        Lines lines;
    };
    const Case cases[] = {
        {"x = 5",
         [](Hand& h) {
             h.put({h.dest("x"), op(ROW_PRI), h.num(5)});
         },
         {"mov al, 5", "mov x, al"}},
        {"x = y",
         [](Hand& h) {
             h.put({h.dest("x"), op(ROW_PRI), h.id("y")});
         },
         {"mov al, y", "mov x, al"}},
        {"x = f(a)",
         [](Hand& h) {
             h.put({h.dest("x"), op(ROW_PRI), h.func("f"), op(ROW_PER), h.id("a"), op(ROW_PER)});
         },
         {"mov al,a", "call f  "}},
        {"x = g()",
         [](Hand& h) {
             h.put({h.dest("x"), op(ROW_PRI), h.func("g"), op(ROW_PER), op(ROW_PER)});
         },
         {"call g  "}},
        {"scan x",
         [](Hand& h) {
             h.put({op(ROW_SCAN), h.dest("x")});
         },
         {"mov AH,3Fh", "mov DI,0", "mov BX, 0", "mov CX,5", "mov dl,x", "INT 21h"}},
        {"print (5)",
         [](Hand& h) {
             h.put({op(ROW_PRINT), h.num(5)});
         },
         {"mov ah,9", "mov dl,5", "INT 21h"}},
        {"return (a)",
         [](Hand& h) {
             h.put({op(ROW_RET), h.id("a")});
         },
         {"mov dl,a"}},
        {"main", [](Hand& h) { h.put({op(ROW_MAINF)}); }, {"start:"}},
        {"print (a + 2)",
         [](Hand& h) {
             // The triad follows the print operand in the stream but its code comes first, because
             // T0 must hold its value before "mov dl,T0" reads it.
             h.put({op(ROW_PRINT), h.id("T0")});
             h.triad("T0", h.id("a"), ROW_PLU, h.num(2));
         },
         {"mov bl, a", "mov cl, 2", "add bl, cl", "mov T0,  bl", "mov ah,9", "mov dl,T0",
          "INT 21h"}},
        {"return (a * b); print (c)",
         [](Hand& h) {
             // The print after the triad checks where the walk resumes. If it continued too early,
             // the triad's entries would be read again; too late, and the print would be lost.
             h.put({op(ROW_RET), h.id("T0")});
             h.triad("T0", h.id("a"), ROW_MUL, h.id("b"));
             h.put({op(ROW_PRINT), h.id("c")});
         },
         {"mov al, a", "mov bl, b", "mul bl", "mov T0,  al", "mov dl,T0", "mov ah,9", "mov dl,c",
          "INT 21h"}},
    };
    for (const Case& c : cases) {
        Hand h;
        c.build(h);
        // Spacing is part of the expected text: an assignment gives "mov al, y" with a space, an
        // argument "mov al,a" without one, and a call line ends in two spaces.
        EXPECT_EQ(codelines(h.s), c.lines) << c.what;
    }
}

TEST(Asm, ComparisonsOpenTheirJumpLines) {
    const std::pair<std::int32_t, const char*> cases[] = {{ROW_MEN, "jna a9"},
                                                          {ROW_BOL, "jnb a9"},
                                                          {ROW_EQU, "jn a9"},
                                                          {ROW_MR, "ja a9"},
                                                          {ROW_BR, "jb a9"}};
    for (auto [row, jump] : cases) {
        Hand h;  // if (a ? 5) { scan x; }
        // Eight entries, so target 9 lies one past the end and its label closes the listing. Only
        // the operator changes between cases, and with it only the jump word.
        h.put({op(ROW_IF), h.id("a"), op(row), h.num(5), target(9), op(ROW_JUMP), op(ROW_SCAN),
               h.dest("x")});
        EXPECT_EQ(codelines(h.s),
                  (Lines{"mov bl,a", "mov cl,5", "cmp bl,cl", jump, "mov AH,3Fh", "mov DI,0",
                         "mov BX, 0", "mov CX,5", "mov dl,x", "INT 21h", "a9:"}))
            << jump;
    }
}

TEST(Asm, FiveParametersAndFiveArgumentsUseFourRegisters) {
    Hand h;
    lexref f = h.func("f");
    // Parameters and arguments are matched to al, bl, cl and dl by place. The fifth of each, u and
    // e, gets no line, though both are still table entries. The number 3 as third argument shows
    // that a constant is passed like a variable.
    h.put({op(ROW_FUN), f, h.id("p"), h.id("q"), h.id("r"), h.id("t"), h.id("u"), op(ROW_FUN)});
    h.put({op(ROW_RET), h.id("p"), op(ROW_JUMP), op(ROW_FUN), op(ROW_MAINF)});
    h.put({h.dest("x"), op(ROW_PRI), f, op(ROW_PER), h.id("a"), h.id("b"), h.num(3), h.id("d"),
           h.id("e"), op(ROW_PER)});
    h.put({op(ROW_PRINT), h.id("x")});
    EXPECT_EQ(codelines(h.s),
              (Lines{"f:", "mov p, al", "mov q, bl", "mov r, cl", "mov t, dl", "mov dl,p", "ret",
                     "start:", "mov al,a", "mov bl,b", "mov cl,3", "mov dl,d", "call f  ",
                     "mov ah,9", "mov dl,x", "INT 21h"}));
}

TEST(Asm, NestedIfsSharingATargetGetOneLabel) {
    Hand h;  // main: if (a > b) { if (a > c) { x = 1; }; }; print (x);
    // Both ifs end at index 16, the print, and so both carry target 17. The label must be written
    // once, since an assembler rejects a label defined twice.
    h.put({op(ROW_MAINF), op(ROW_IF), h.id("a"), op(ROW_BOL), h.id("b"), target(17), op(ROW_JUMP)});
    h.put({op(ROW_IF), h.id("a"), op(ROW_BOL), h.id("c"), target(17), op(ROW_JUMP)});
    h.put({h.dest("x"), op(ROW_PRI), h.num(1), op(ROW_PRINT), h.id("x")});
    EXPECT_EQ(codelines(h.s), (Lines{"start:", "mov bl,a", "mov cl,b", "cmp bl,cl", "jnb a17",
                                     "mov bl,a", "mov cl,c", "cmp bl,cl", "jnb a17", "mov al, 1",
                                     "mov x, al", "a17:", "mov ah,9", "mov dl,x", "INT 21h"}));
}

TEST(Asm, AnIfClosingMainIsLabelledBeforeTheTrailer) {
    Hand h;
    // The stream has 10 entries and the target is 11, so no entry is left at which the walk could
    // write the label. It has to be written after the walk and before the trailer, or the jump
    // would lead nowhere.
    h.put({op(ROW_MAINF), op(ROW_IF), h.id("a"), op(ROW_EQU), h.id("b"), target(11), op(ROW_JUMP)});
    h.put({h.dest("a"), op(ROW_PRI), h.id("b")});
    Lines all = crlflines(asmtext(h.s));
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(Lines(all.end() - 4, all.end()),
              (Lines{"a11:", "mov ah,4h", "int 21h", "end start"}));
}

TEST(Asm, ManyIfsEachGetTheirLabel) {
    Hand h;  // 250 ifs in a row, each: if (a < b) { scan a; }
    h.put({op(ROW_MAINF)});
    const int kIfs = 250;
    for (int i = 0; i < kIfs; ++i) {
        // Each if takes 8 entries, so the next one starts at the current count plus 8, which is
        // plus 9 when counted from 1. The first if starts at index 1 and gets target 10.
        std::int32_t n = h.s.npostfix + 9;
        h.put({op(ROW_IF), h.id("a"), op(ROW_MEN), h.id("b"), target(n), op(ROW_JUMP), op(ROW_SCAN),
               h.dest("a")});
    }
    Lines code = codelines(h.s);
    int labels = 0;
    std::string last;
    // A label is a line that begins with "a" and ends with a colon. Both tests are needed, because
    // "add bl, cl" also begins with "a" and "start:" also ends with a colon.
    for (const std::string& line : code)
        if (line[0] == 'a' && line.ends_with(":")) {
            ++labels;
            last = line;
        }
    EXPECT_EQ(labels, kIfs);
    // One entry for main, 8 for each of 250 ifs, and one more because targets count from 1: the
    // last label is a2002.
    EXPECT_EQ(last, std::string("a") += std::to_string(1 + 8 * kIfs + 1) += ":");
    EXPECT_EQ(code.back(), last);
}

TEST(Asm, IfBodyStartingWithReturnInAFunctionWithoutParameters) {
    Hand h;  // int f() { if (a < b) { return (a); }; }
    lexref f = h.func("f");
    // With no parameters the two marks enclose only the function's name, so no register is stored
    // after "f:".
    h.put({op(ROW_FUN), f, op(ROW_FUN)});
    h.put({op(ROW_IF), h.id("a"), op(ROW_MEN), h.id("b"), target(10), op(ROW_JUMP)});  // 4-9
    h.put({op(ROW_RET), h.id("a"), op(ROW_JUMP), op(ROW_FUN)});                        // 10-13
    EXPECT_EQ(codelines(h.s), (Lines{"f:", "mov bl,a", "mov cl,b", "cmp bl,cl", "jna a10",
                                     "a10:", "mov dl,a", "ret"}));
}

// Names of every length in every template, into sinks of every block size: a name of up to 15
// characters, one of 16, and ones longer than a string sink's block, each standing where a
// short name stood and nothing else changed.
TEST(Asm, LongNamesInEveryTemplateIntoSinksOfEveryBlockSize) {
    // Placeholders Q0 .. Q7: no fixed text of asm.asm holds a "Q".
    auto build = [](Hand& h, const std::vector<std::string>& n) {
        lexref f = h.func(n[0]);
        h.put({op(ROW_FUN), f, h.id(n[1]), h.id(n[2]), op(ROW_FUN)});
        h.put({h.dest(n[3]), op(ROW_PRI), h.id(n[5])});
        h.triad(n[4], h.id(n[1]), ROW_MUL, h.num(7));
        h.triad(n[5], h.id(n[4]), ROW_DLV, h.id(n[2]));
        h.put({op(ROW_RET), h.id(n[3]), op(ROW_JUMP), op(ROW_FUN), op(ROW_MAINF)});
        h.put({op(ROW_SCAN), h.dest(n[6])});
        h.put({op(ROW_IF), h.id(n[6]), op(ROW_MR), h.id(n[4])});
        h.triad(n[4], h.id(n[6]), ROW_PLU, h.num(1));
        std::int32_t end = h.s.npostfix + 2 + 7;
        h.put({target(end), op(ROW_JUMP)});
        h.put({h.dest(n[7]), op(ROW_PRI), f, op(ROW_PER), h.id(n[6]), h.num(2), op(ROW_PER)});
        h.put({op(ROW_PRINT), h.id(n[7])});
    };
    std::vector<std::string> names, placeholders;
    for (char i = '0'; i < '8'; ++i) placeholders.push_back({'Q', i});
    // The letter comes from the number of names so far, giving a to h. Names of equal length, such
    // as the two of 15, therefore still differ and do not fall together in table 3.
    for (std::size_t size : {15, 16, 1, 300, 5000, 15, 40000, 16})
        names.push_back(std::string(size, static_cast<char>('a' + names.size())));
    Hand shortnames, longnames;
    build(shortnames, placeholders);
    build(longnames, names);
    std::string want = asmtext(shortnames.s);
    // Proves that the placeholders reached the output. Without it, a listing that lacked the names
    // would make the replacement below do nothing.
    ASSERT_NE(want.find("call Q0  \r\n"), std::string::npos);
    // The names hold only lower case letters, so a replacement never brings in a new "Q" and the
    // inner loop ends. Each placeholder is two characters long, which is the count that replace
    // removes.
    for (int i = 7; i >= 0; --i)
        for (std::size_t at; (at = want.find(placeholders[i])) != std::string::npos;)
            want.replace(at, 2, names[i]);
    EXPECT_EQ(asmtext(longnames.s), want);
    const Translation t = snapshot(longnames.s);
    // From one character per block, through 300 which equals the length of one name, up to 70000
    // which exceeds the longest name. The text must be the same in every case.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{300},
                              platform::TextSink::kStringBlock, std::size_t{70000}})
        EXPECT_EQ(asmthrough(t, block), want) << block;
}

TEST(Asm, NumbersOfEveryLength) {
    // The values sit at the points where the digit count changes, with both signs. INT32_MIN has
    // no positive counterpart in 32 bits, so a conversion that negates first would fail on it.
    for (std::int32_t n : {0, 9, 10, 99, 100, 12345, -1, -100, INT32_MAX, INT32_MIN}) {
        Hand h;
        h.put({op(ROW_PRINT), h.num(n)});
        EXPECT_EQ(codelines(h.s), (Lines{"mov ah,9", "mov dl," + std::to_string(n), "INT 21h"}));
    }
}

// Each line notes the source line of the entry the walk stood on when it wrote it: the header
// and the data lines none, the label of an if closing main none, a jump line its "!".
TEST(Asm, NotesTheSourceLineOfEveryLine) {
    Hand h;
    workedexample(h);
    // Adds entries 56 to 61, so target 63 is one past the end. This gives a label that is written
    // after the walk, when it no longer stands on any entry.
    h.put({op(ROW_IF), h.id("m"), op(ROW_EQU), h.id("n"), target(63), op(ROW_JUMP)});
    Translation t = snapshot(h.s);
    t.lines.emplace();
    for (std::int32_t i = 0; i < h.s.npostfix; ++i) t.lines->postfix.push_back(1000 + i);
    std::vector<std::int32_t> notes;
    const std::string text = asmthrough(t, platform::TextSink::kStringBlock, &notes);
    // 13 is the four header lines plus nine data lines: ten names less sum, which is a function.
    std::vector<std::int32_t> want(13, 0);  // header and data
    auto add = [&](std::size_t count, std::int32_t pos) {
        want.insert(want.end(), count, 1000 + pos);
    };
    add(3, 0);                      // sum: and its two parameters
    // Eight lines for two triads and two for the copy into s all note index 6, the "=" of the
    // statement, and not the triads' own entries.
    add(10, 6);                     // the triads of s = x + y * 2 and its two lines
    add(1, 18);                     // return
    add(1, 21);                     // ret
    add(1, 22);                     // start:
    add(6, 23);                     // scan
    add(3, 28);                     // the call
    add(3, 32);                     // the compare lines of the if
    add(1, 37);                     // its jump line, completed at "!"
    add(6, 39);                     // m = m - n
    // Label a47 notes index 46, the entry it stands in front of.
    add(1, 46);                     // a47:
    add(6, 47);                     // n = n / 3
    add(3, 54);                     // print
    add(3, 56);                     // the last if
    add(1, 61);                     // its jump line
    want.insert(want.end(), 4, 0);  // a63: and the trailer
    EXPECT_EQ(notes, want);
    // There must be exactly one note per written line, or every later note would be attached to
    // the wrong line.
    EXPECT_EQ(crlflines(text).size(), notes.size());
    EXPECT_EQ(text, asmtext(h.s));

    // Entries without a known line note 0; without the translation's lines nothing is noted.
    t.lines->postfix.resize(30);
    notes.clear();
    asmthrough(t, 7, &notes);
    // Only entries 0 to 29 still have a line, so 1029 is the highest note that can remain.
    // Expected values from 1030 up become 0, while the number of notes stays the same.
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] >= 1030) want[i] = 0;
    EXPECT_EQ(notes, want);
    t.lines.reset();
    notes.clear();
    asmthrough(t, 7, &notes);
    EXPECT_TRUE(notes.empty());
}

// Names and numbers outside their tables read as empty texts; entries of tables 0 and 2 have
// no name.
TEST(Asm, EntriesNamingNoTableEntryGiveEmptyTexts) {
    Hand h;
    // Table 3 holds only this name and table 4 nothing, so the positions 77, 9 and -2 used below
    // all fall outside.
    h.id("a");
    h.put({op(ROW_MAINF),
           {5, 77},
           op(ROW_PRI),
           {4, 9},
           op(ROW_PRINT),
           {3, -2},
           op(ROW_SCAN),
           op(ROW_FUN)});
    h.put(
        {op(ROW_RET), target(3), op(ROW_IF), {7, 1}, op(ROW_BOL), {2, 99}, {0, -5}, op(ROW_JUMP)});
    // The templates keep their fixed text and leave the operand blank. The target -5 still appears
    // in the jump line, but since no entry has that number no label is written for it.
    EXPECT_EQ(codelines(h.s),
              (Lines{"start:", "mov al, ", "mov , al", "mov ah,9", "mov dl,", "INT 21h",
                     "mov AH,3Fh", "mov DI,0", "mov BX, 0", "mov CX,5", "mov dl,", "INT 21h",
                     "mov dl,", "mov bl,", "mov cl,", "cmp bl,cl", "jnb a-5"}));
}

TEST(Asm, CountsBeyondTheTablesAreNotRead) {
    Hand h;
    workedexample(h);
    Pass2& s = h.s;
    s.ntab3 = 500;  // more than the tables and the stream hold
    s.ntab4 = 500;
    // The expected text is still the golden file, so the counts must be cut to what is stored
    // before anything is read, and the surplus must add no lines.
    s.npostfix = 5000;
    EXPECT_EQ(asmtext(s), readfile(sourcetree("tests/golden/worked_example.asm")));
    // Negative counts must act as empty tables and an empty stream, leaving the bare frame.
    // Converted to an unsigned size without a check, -3 would become a huge number.
    s.npostfix = -3;
    s.ntab3 = -1;
    EXPECT_EQ(asmtext(s),
              ".386\r\n.model flat, stdcall\r\n.data\r\nbuff db '  '\r\n"
              "mov ah,4h\r\nint 21h\r\nend start\r\n");
}

// Arbitrary streams over all tables and rows: the writer ends, and reads nothing outside (run
// under the sanitizers to see that).
TEST(Asm, RandomStreamsAreSafe) {
    // A fixed seed makes the same 300 streams on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        Hand h;
        for (const char* name : {"v0", "v1", "v2", "v3", "v4", "v5"}) h.id(name);
        h.num(4);
        int len = static_cast<int>(rng() % 120);
        for (int i = 0; i < len; ++i) {
            // Gives -1 to 5, so one value lies below the table numbers used here. An index is 0 to
            // 23 for table 2 and -2 to 9 otherwise, which passes both ends of the six names and
            // the single number.
            std::int32_t table = static_cast<std::int32_t>(rng() % 7) - 1;
            std::int32_t index = table == 2 ? static_cast<std::int32_t>(rng() % 24)
                                            : static_cast<std::int32_t>(rng() % 12) - 2;
            // About one entry in fifty gets an extreme index, to reach index arithmetic that small
            // values would never overflow.
            if (rng() % 50 == 0) index = rng() % 2 ? INT32_MAX : INT32_MIN;
            h.put({{table, index}});
        }
        // The code itself cannot be predicted, so only the end is checked: reaching the trailer
        // shows that the walk finished whatever the stream held.
        EXPECT_TRUE(asmtext(h.s).ends_with("int 21h\r\nend start\r\n"));
    }
}

// Whole sources through pass 2 and the writer.

TEST(AsmFromSource, WorkedExampleGivesItsTablesStreamAndTheGoldenFile) {
    Pass2 s;
    std::string text = translatedasm(s, workedsource());
    Hand h;
    workedexample(h);
    // The counts are asserted before the loops because the loops index ten names and 56 entries on
    // both sides.
    ASSERT_EQ(s.ntab3, h.s.ntab3);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(s.tab3[i].name, h.s.tab3[i].name) << i;
        EXPECT_EQ(s.tab3[i].isfunc, h.s.tab3[i].isfunc) << i;
    }
    ASSERT_EQ(s.ntab4, 2);
    EXPECT_EQ(s.tab4[0], 2);
    EXPECT_EQ(s.tab4[1], 3);
    ASSERT_EQ(s.npostfix, 56);
    // Compares the real second pass with the hand-built stream, which ties the tests on hand-made
    // streams to what pass 2 delivers. Entries are reported from 1, the way jump targets count
    // them.
    for (std::size_t i = 0; i < 56; ++i)
        EXPECT_EQ(s.postfix[i], h.s.postfix[i]) << "entry " << i + 1;
    EXPECT_EQ(text, readfile(sourcetree("tests/golden/worked_example.asm")));
}

TEST(AsmFromSource, OverviewExampleIsThirtyLines) {
    Pass2 s;
    std::string text =
        translatedasm(s, "# void main ( ) { int a ; scan a ; a = a * 2 + 1 ; print ( a ) ; }");
    EXPECT_EQ(text,
              crlf(joined({kHeader,
                           {"a db   0",  "T0 db   0",  "T1 db   0",   "start:",      "mov AH,3Fh",
                            "mov DI,0",  "mov BX, 0",  "mov CX,5",    "mov dl,a",    "INT 21h",
                            "mov al, a", "mov bl, 2",  "mul bl",      "mov T0,  al", "mov bl, T0",
                            "mov cl, 1", "add bl, cl", "mov T1,  bl", "mov al, T1",  "mov a, al",
                            "mov ah,9",  "mov dl,a",   "INT 21h"},
                           kTrailer})));
    EXPECT_EQ(crlflines(text).size(), 30u);
}

TEST(AsmFromSource, AProgramWithoutIdentifiersHasNoDataLines) {
    // The number 5 goes to table 4, which gives no data line, so the code follows directly on the
    // header.
    Pass2 s;
    EXPECT_EQ(translatedasm(s, "# void main ( ) { print ( 5 ) ; }"),
              crlf(joined({kHeader, {"start:", "mov ah,9", "mov dl,5", "INT 21h"}, kTrailer})));
}

// Statements of a main body and the code they give.
TEST(AsmFromSource, StatementsAndTheirCode) {
    const Lines print_a = {"mov ah,9", "mov dl,a", "INT 21h"};
    const Lines scan_a = {"mov AH,3Fh", "mov DI,0", "mov BX, 0", "mov CX,5", "mov dl,a", "INT 21h"};
    // The label numbers follow from the stream's length. A plain if with a print has main at index
    // 0, the if up to its jump at 1 to 6 and the print at 7 and 8, giving a10. Each triad in the
    // condition adds 5, hence a15 and a20. In the last case y = 2 adds three entries between the
    // two ends, so the inner label is a17 and the outer a20.
    const std::pair<const char*, Lines> cases[] = {
        {"x = 5 ;", {"mov al, 5", "mov x, al"}},
        {"x = y ;", {"mov al, y", "mov x, al"}},
        {"x = 7 + y ;",
         {"mov bl, y", "mov cl, 7", "add bl, cl", "mov T0,  bl", "mov al, T0", "mov x, al"}},
        {"x = 7 - y ;",
         {"mov bl, 7", "mov cl, y", "sub bl, cl", "mov T0,  bl", "mov al, T0", "mov x, al"}},
        {"x = 2 * y ;",
         {"mov al, y", "mov bl, 2", "mul bl", "mov T0,  al", "mov al, T0", "mov x, al"}},
        {"x = 6 / y ;",
         {"mov al, 6", "mov bl, y", "div bl", "mov T0,  al", "mov al, T0", "mov x, al"}},
        {"x = y / 4 ;",
         {"mov al, y", "mov bl, 4", "div bl,", "mov T0,  al", "mov al, T0", "mov x, al"}},
        {"x = 8 / 4 ;",
         {"mov al, 8", "mov bl, 4", "div bl", "mov T0,  al", "mov al, T0", "mov x, al"}},
        {"x = ( a + b ) * ( c - d ) ;",
         {"mov bl, a", "mov cl, b", "add bl, cl", "mov T0,  bl", "mov bl, c", "mov cl, d",
          "sub bl, cl", "mov T1,  bl", "mov al, T0", "mov bl, T1", "mul bl", "mov T2,  al",
          "mov al, T2", "mov x, al"}},
        {"x = f ( a ) ;", {"mov al,a", "call f  "}},
        {"x = g ( ) ;", {"call g  "}},
        {"scan a ;", scan_a},
        {"print ( 5 ) ;", {"mov ah,9", "mov dl,5", "INT 21h"}},
        {"print ( a + 2 ) ;",
         {"mov bl, a", "mov cl, 2", "add bl, cl", "mov T0,  bl", "mov ah,9", "mov dl,T0",
          "INT 21h"}},
        {"if ( a < 5 ) { print ( a ) ; } ;",
         joined({{"mov bl,a", "mov cl,5", "cmp bl,cl", "jna a10"}, print_a, {"a10:"}})},
        {"if ( a > b ) { print ( a ) ; } ;",
         joined({{"mov bl,a", "mov cl,b", "cmp bl,cl", "jnb a10"}, print_a, {"a10:"}})},
        {"if ( a == b ) { scan a ; } ;",
         joined({{"mov bl,a", "mov cl,b", "cmp bl,cl", "jn a10"}, scan_a, {"a10:"}})},
        {"if ( a <= b ) { print ( a ) ; } ;",
         joined({{"mov bl,a", "mov cl,b", "cmp bl,cl", "ja a10"}, print_a, {"a10:"}})},
        {"if ( a >= b ) { print ( a ) ; } ;",
         joined({{"mov bl,a", "mov cl,b", "cmp bl,cl", "jb a10"}, print_a, {"a10:"}})},
        {"if ( a < b + 3 ) { scan a ; } ;",
         joined({{"mov bl, b", "mov cl, 3", "add bl, cl", "mov T0,  bl", "mov bl,a", "mov cl,T0",
                  "cmp bl,cl", "jna a15"},
                 scan_a,
                 {"a15:"}})},
        {"if ( a * 2 < b * 3 ) { print ( a ) ; } ;",
         joined({{"mov al, a", "mov bl, 2", "mul bl", "mov T0,  al", "mov al, b", "mov bl, 3",
                  "mul bl", "mov T1,  al", "mov bl,T0", "mov cl,T1", "cmp bl,cl", "jna a20"},
                 print_a,
                 {"a20:"}})},
        {"if ( 6 / b > 0 ) { print ( a ) ; } ;",
         joined({{"mov al, 6", "mov bl, b", "div bl", "mov T0,  al", "mov bl,T0", "mov cl,0",
                  "cmp bl,cl", "jnb a15"},
                 print_a,
                 {"a15:"}})},
        {"if ( a > b ) { if ( a > c ) { x = 1 ; } ; } ; print ( a ) ;",
         joined({{"mov bl,a", "mov cl,b", "cmp bl,cl", "jnb a17", "mov bl,a", "mov cl,c",
                  "cmp bl,cl", "jnb a17", "mov al, 1", "mov x, al", "a17:"},
                 print_a})},
        {"if ( a > b ) { if ( a > c ) { x = 1 ; } ; y = 2 ; } ; print ( a ) ;",
         joined(
             {{"mov bl,a", "mov cl,b", "cmp bl,cl", "jnb a20", "mov bl,a", "mov cl,c", "cmp bl,cl",
               "jnb a17", "mov al, 1", "mov x, al", "a17:", "mov al, 2", "mov y, al", "a20:"},
              print_a})},
    };
    for (const auto& [body, lines] : cases) EXPECT_EQ(maincode(body), lines) << body;
}

TEST(AsmFromSource, FiveParametersAndFiveArguments) {
    Pass2 s;
    std::string text =
        translatedasm(s,
                      "# int f ( int p , int q , int r , int t , int u ) { return ( p ) ; }\r\n"
                      "void main ( ) { x = f ( a , b , c , d , e ) ; print ( x ) ; }\r\n");
    // Data lines follow the order in which names first appear: the parameters, then x, then the
    // arguments. The function f has none, and u and e are declared although no register line
    // mentions them.
    EXPECT_EQ(text, crlf(joined({kHeader,
                                 {"p db   0",  "q db   0", "r db   0",  "t db   0",  "u db   0",
                                  "x db   0",  "a db   0", "b db   0",  "c db   0",  "d db   0",
                                  "e db   0",  "f:",       "mov p, al", "mov q, bl", "mov r, cl",
                                  "mov t, dl", "mov dl,p", "ret",       "start:",    "mov al,a",
                                  "mov bl,b",  "mov cl,c", "mov dl,d",  "call f  ",  "mov ah,9",
                                  "mov dl,x",  "INT 21h"},
                                 kTrailer})));
}

TEST(AsmFromSource, ReturnOfAnExpressionInsideAnIfOfAFunction) {
    Pass2 s;
    std::string text = translatedasm(
        s,
        "# int f ( int a , int b ) { if ( a > b ) { return ( a - b ) ; } ; "
        "return ( b ) ; } void main ( ) { scan a ; x = f ( a , a ) ; print ( x ) ; }");
    // T0 is declared between b and x because the return expression is read before main mentions x.
    // The triad for a - b comes after the jump, so it runs only when the condition lets the body
    // run.
    EXPECT_EQ(text,
              crlf(joined(
                  {kHeader,
                   {"a db   0",  "b db   0",   "T0 db   0",   "x db   0",  "f:",        "mov a, al",
                    "mov b, bl", "mov bl,a",   "mov cl,b",    "cmp bl,cl", "jnb a19",   "mov bl, a",
                    "mov cl, b", "sub bl, cl", "mov T0,  bl", "mov dl,T0", "a19:",      "mov dl,b",
                    "ret",       "start:",     "mov AH,3Fh",  "mov DI,0",  "mov BX, 0", "mov CX,5",
                    "mov dl,a",  "INT 21h",    "mov al,a",    "mov bl,a",  "call f  ",  "mov ah,9",
                    "mov dl,x",  "INT 21h"},
                   kTrailer})));
}

// Whole runs: asm.asm is written and shown only when no pass reported an error.

TEST(AsmRun, ACleanRunWritesAndShowsAsmAsm) {
    ScratchDir dir;
    auto r = runsource(workedsource(), dir.path());
    EXPECT_EQ(r->run.record.errflag(), 0);
    EXPECT_TRUE(r->host.log.empty());
    EXPECT_EQ(readfile(dir / "asm.asm"), readfile(sourcetree("tests/golden/worked_example.asm")));
    // The host must be shown the very path that was written, not just any file.
    EXPECT_EQ(r->host.shown, dir / "asm.asm");
}

TEST(AsmRun, ARunWithAnErrorLeavesAnEarlierAsmAsmUntouched) {
    ScratchDir dir;
    writebytes(dir / "asm.asm", "earlier\r\n");
    // The lone "5 ;" is not a statement, so the run reports an error. The file is prepared
    // beforehand so the test can tell an untouched file from one that was emptied or rewritten.
    auto r = runsource("# void main ( ) { a = b ; 5 ; }", dir.path());
    EXPECT_EQ(r->run.record.errflag(), 1);
    EXPECT_EQ(readfile(dir / "asm.asm"), "earlier\r\n");
    EXPECT_TRUE(r->host.shown.empty());
}

TEST(AsmRun, CommandLineWritesTheWorkedExampleSilently) {
    ScratchDir dir;
    // The shell splits this line, so each path is put in single quotes; that works as long as no
    // path contains such a quote itself. Both output streams go to files in the scratch directory,
    // and the error stream is read back below.
    std::string cmd = std::string("'") + CTRANS_CLI + "' -C '" + dir.path().string() + "' '" +
                      sourcetree("examples/worked_example.cpp").string() + "' >'" +
                      (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
    int raw = std::system(cmd.c_str());
    // The value from system is a wait status, not an exit code. WEXITSTATUS is only meaningful
    // after a normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_EQ(readfile(dir / "stderr"), "");
    EXPECT_EQ(readfile(dir / "asm.asm"), readfile(sourcetree("tests/golden/worked_example.asm")));
}
