// The note of every postfix entry, triad and asm line, worded as the page words it (from the
// English catalog): exact sentences for every kind on small sources, and on the examples and
// generated programs a note for every line whose parameters agree with the record (the entries,
// the lines, and the very text the writer wrote).
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "support.h"
#include "views/linenotes.h"
#include "views/listing.h"
#include "views/page.h"

using namespace testing_support;
using nlohmann::json;

namespace {

// A note as a value: [key, params...], a param a number, a string or a note.
class ValueNotes final : public NoteSink {
  public:
    // Moves the finished note out, so it is called once, after the close() that matches the
    // outermost open(). If no note was opened the result is a null json.
    json take() { return std::move(done_); }
    // Starts an array whose first element is the key's name, looked up by its index in notekeys();
    // the parameters are appended after it in the order they arrive.
    void open(std::size_t key) override { open_.push_back(json::array({notekeys()[key].key})); }
    // A parameter goes to the innermost note still open, so num() and code() need an open() before
    // them: back() of an empty vector is undefined.
    void num(std::int64_t n) override { open_.back().push_back(n); }
    // The view is copied into a string, because the json outlives the call.
    void code(std::string_view t) override { open_.back().push_back(std::string(t)); }
    void close() override {
        // The note is taken off the stack before the test, so back() below is its parent. A nested
        // note thus ends up as one parameter of the outer one: open(A), num(5), open(B),
        // code("x"), close(), close() gives [A, 5, [B, "x"]].
        json n = std::move(open_.back());
        open_.pop_back();
        if (open_.empty())
            done_ = std::move(n);
        else
            open_.back().push_back(std::move(n));
    }

  private:
    // The notes begun and not yet closed, the innermost last.
    std::vector<json> open_;
    // Set only when the outermost note closes.
    json done_;
};

const json& english() {
    // Parsed on the first call and kept for the rest of the process, so the reference handed out
    // stays valid and the file is read once for all the tests.
    static const json en = json::parse(readfile(sourcetree("report/lang/en.json")));
    return en;
}

// A key's parameters, each with its kind ('e' an expression, 't' a triad's text, else ' ').
std::vector<std::pair<std::string, char>> params(const std::string& key) {
    for (const NoteKey& k : notekeys())
        if (k.key == key) {
            // The parameter list is one string of words parted by single spaces, a kind following
            // its name after a colon. "n text:t" gives {"n", ' '} and {"text", 't'}.
            std::vector<std::pair<std::string, char>> out;
            std::string p(k.params);
            for (std::size_t at = 0; at < p.size();) {
                // The last word has no space after it: find() then returns npos, and min() brings
                // that back to the string's end.
                const std::size_t end = std::min(p.find(' ', at), p.size());
                const std::string name = p.substr(at, end - at);
                const std::size_t colon = name.find(':');
                // Without a colon the count is npos, and substr() takes the whole word as the
                // name.
                out.emplace_back(name.substr(0, colon),
                                 colon == std::string::npos ? ' ' : name[colon + 1]);
                // Steps over the space. After the last word this is one past the size, which ends
                // the loop just as the size itself would.
                at = end + 1;
            }
            return out;
        }
    // An unknown key looks the same as a key without parameters: words() then fills nothing in,
    // and param() finds nothing.
    return {};
}
// The names alone, in the order of the values in a note: name i belongs to the note's element i +
// 1, since element 0 is the key.
std::vector<std::string> paramnames(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& [name, kind] : params(key)) out.push_back(name);
    return out;
}

// The sentence, as the page fills the catalog's text (a triad's expression or text by the
// triad's number, as the page's tables of them give it).
std::string words(const json& note, const StreamRoles& roles) {
    const std::string key = note[0];
    // A key the catalog lacks becomes "[key]", so the failed comparison shows which sentence is
    // missing.
    std::string text = english().value(key, "[" + key + "]");
    const auto ps = params(key);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        // Shifted by one because the key stands at index 0. The note must carry a value for each
        // parameter its key declares.
        const json& v = note[i + 1];
        const auto& [name, kind] = ps[i];
        std::string put;
        if (v.is_array()) {
            // An inner note is worded in full first, and its words then fill the placeholder of
            // the outer sentence, as "the temporary T1, which holds x + y * 2" does inside "The
            // value stored into s: ...".
            put = words(v, roles);
        } else if (v.is_string()) {
            put = v.get<std::string>();
        } else if (kind == 'e' || kind == 't') {
            // Here the number is a triad's index, not a number to print. For triad 1 of the worked
            // example kind 'e' gives the expression with its temporaries spelled out, "x + y * 2",
            // while 't' gives the triad as it stands, "T1 = x + T0".
            const auto k = v.get<std::int32_t>();
            const triad& t = roles.t.triads[static_cast<std::size_t>(k)];
            put = kind == 'e' ? roles.expression(k)
                              : roles.text(roles.t.lexemes[static_cast<std::size_t>(t.result)]) +
                                    " = " + roles.triadtext(k);
        } else {
            put = std::to_string(v.get<std::int64_t>());
        }
        // Searches again after each replacement, since a sentence may use one parameter more than
        // once. The 2 added to the name's length is for the braces.
        for (std::size_t at; (at = text.find("{" + name + "}")) != std::string::npos;)
            text.replace(at, name.size() + 2, put);
    }
    return text;
}

// A run together with the notes made from its record. Both are held by pointer, so returning or
// moving a Noted leaves the record where it is in memory, and references to it stay valid. The
// notes are declared after the run and are therefore destroyed before it.
struct Noted {
    std::unique_ptr<MemoryRun> run;
    std::unique_ptr<LineNotes> notes;
    const RunRecord& record() const { return run->run.record; }
    // Picks the LineNotes method by the list's name and collects what it emits in a fresh sink.
    // The index counts from 0. With a name other than these three the sink stays empty and a null
    // json comes back, which words() cannot read.
    json note(const std::string& list, std::size_t i) const {
        ValueNotes out;
        if (list == "postfix") notes->postfix(i, out);
        if (list == "triads") notes->triad(i, out);
        if (list == "asm") notes->asmline(i, out);
        return out.take();
    }
    // The way the exact tests take: the structured note, then its English words. The checks
    // against the record use note() directly and look at the parameters instead.
    std::string sentence(const std::string& list, std::size_t i) const {
        return words(note(list, i), notes->roles());
    }
    // The assembler text split into lines, each copied out of its view. It reads asmout without a
    // test, so the run must have produced one; checkrun() makes sure of that first.
    std::vector<std::string> asmlines() const {
        std::vector<std::string> out;
        eachasmline(record().asmout->text,
                    [&](std::size_t, std::string_view l) { out.emplace_back(l); });
        return out;
    }
};

// Translates the source in memory with the request the page uses. The notes are filled in second
// because record() reads through the run pointer, which has to be set by then.
Noted notedrun(const std::string& source) {
    Noted n{runinmemory(source, pagerequest()), nullptr};
    n.notes = std::make_unique<LineNotes>(n.record());
    return n;
}

// One expected sentence, tied to its place in one of the three lists.
struct Expect {
    const char* list;
    std::size_t index;  // a postfix position, a triad, an asm line, from 0
    const char* sentence;
};

// The source is run once and all its cases read that one result. A mismatch does not stop the
// others, and the message names the list and index.
void expectall(const std::string& source, const std::vector<Expect>& cases) {
    const Noted n = notedrun(source);
    for (const Expect& c : cases)
        EXPECT_EQ(n.sentence(c.list, c.index), c.sentence) << c.list << " " << c.index;
}

}  // namespace

// Every kind of postfix entry, triad and asm line the worked example has.
TEST(LineNotes, TheWorkedExampleInWords) {
    // The indexes here count from 0, but the sentences count postfix entries from 1: triad 0
    // begins at index 8 and its five entries are called "9 to 13". The label a47 likewise stands
    // before the entry with index 46.
    expectall(
        workedsource(),
        {
            {"postfix", 0,
             "Begins the function sum (line 2): its name and parameters follow, then another Fun."},
            {"postfix", 1,
             "The name of the function sum: table 3 marks it as a function, and asm.asm writes its "
             "label from it."},
            {"postfix", 3, "Parameter 2 of the function sum: y."},
            {"postfix", 4, "Ends the parameter list of sum; the entries of its body follow."},
            {"postfix", 5, "s receives the value of the assignment s = x + y * 2 (line 5)."},
            {"postfix", 6, "The = of the assignment s = x + y * 2: what it stores follows."},
            {"postfix", 7, "The value stored into s: the temporary T1, which holds x + y * 2."},
            {"postfix", 8,
             "The temporary T0, the first of the five entries of triad 0, T0 = y * 2."},
            {"postfix", 9, "The = of triad 0, T0 = y * 2: T0 receives what follows."},
            {"postfix", 11, "The operator * of triad 0, T0 = y * 2."},
            {"postfix", 12, "The right operand of triad 0, T0 = y * 2: the number 2."},
            {"postfix", 17,
             "The right operand of triad 1, T1 = x + T0: the temporary T0, which holds y * 2."},
            {"postfix", 18, "The return statement of line 6: the value it gives back follows."},
            {"postfix", 19, "The value return gives back (line 6): the variable s."},
            {"postfix", 20, "Closes the body of sum; the Fun after it ends the function."},
            {"postfix", 21, "Ends the function sum: asm.asm returns from it here (ret)."},
            {"postfix", 22,
             "Begins the main function (line 8): asm.asm writes the label start: here."},
            {"postfix", 23,
             "The scan statement of line 11: the variable it reads into, n, follows."},
            {"postfix", 24, "n receives the value scan reads (line 11)."},
            {"postfix", 27,
             "The function the assignment m = sum(n, n) calls, sum; its arguments follow between "
             "two Per."},
            {"postfix", 28, "Opens the arguments of the call of sum."},
            {"postfix", 30, "Argument 2 of the call of sum: n."},
            {"postfix", 31, "Closes the arguments of the call of sum."},
            {"postfix", 32,
             "Begins the if statement of line 13: its condition, m > n, follows, then its jump "
             "target."},
            {"postfix", 33, "The left side of the condition m > n: the variable m."},
            {"postfix", 34, "The comparison > of the condition m > n."},
            {"postfix", 35, "The right side of the condition m > n: the variable n."},
            {"postfix", 36,
             "The jump target of the if of line 13: entry 47, the first after the if\u2019s body, "
             "where the program goes on when m > n does not hold."},
            {"postfix", 37,
             "The jump of the if of line 13: asm.asm completes its jump line here, to the label "
             "a47."},
            {"postfix", 54, "The print statement of line 18: the value it prints follows."},
            {"postfix", 55, "The value print writes (line 18): the variable m."},
            {"triads", 0,
             "Makes the temporary T0 = y * 2 (line 5); postfix entries 9 to 13 hold it."},
            {"triads", 1,
             "Makes the temporary T1 = x + T0, so that T1 holds x + y * 2 (line 5); postfix "
             "entries 14 to 18 hold it."},
            {"asm", 0, "Header: the assembler is to accept the instructions of the 80386."},
            {"asm", 3, "Header: buff, two bytes, both blanks; no line of the code uses it."},
            {"asm", 4, "Reserves one byte for the variable x, set to 0."},
            {"asm", 8, "Reserves one byte for the temporary T1, which holds x + y * 2, set to 0."},
            {"asm", 13,
             "The label sum: the function sum (line 2) begins here, where call sum goes."},
            {"asm", 15, "Parameter 2 of sum: stores BL, where a call puts argument 2, into y."},
            {"asm", 16, "Loads the variable y, the left operand of T0 = y * 2, into register AL."},
            {"asm", 17, "Loads the number 2, the right operand of T0 = y * 2, into register BL."},
            {"asm", 18, "Multiplies AL by BL into AX: AL, its low byte, now holds y * 2."},
            {"asm", 19, "Stores AL into the temporary T0, which now holds y * 2."},
            {"asm", 22, "Adds CL to BL: BL now holds x + y * 2."},
            {"asm", 24,
             "Loads AL with the temporary T1, which holds x + y * 2, on the way to storing it into "
             "s."},
            {"asm", 25, "Stores AL into s: the assignment s = x + y * 2 of line 5 is done."},
            {"asm", 26,
             "The return of line 6: loads DL with the variable s, the value the function gives "
             "back."},
            {"asm", 27, "Returns from sum to the line after the call."},
            {"asm", 28,
             "The label start: the main function (line 8) begins here; end start names it as where "
             "the program starts."},
            {"asm", 29,
             "scan n (line 11): AH = 3Fh picks the DOS service that reads from a file or device."},
            {"asm", 31, "scan n: BX = 0, the handle to read from, the standard input."},
            {"asm", 33,
             "scan n: puts the value of n into DL; the read service takes the address of its "
             "buffer in DX."},
            {"asm", 34, "scan n (line 11): calls the DOS service chosen in AH."},
            {"asm", 35,
             "Puts the variable n, argument 1 of the call of sum, into AL, where sum takes "
             "parameter 1 from."},
            {"asm", 37,
             "Calls sum (line 12); no line after it stores the function\u2019s value into m."},
            {"asm", 38,
             "The if of line 13: loads the variable m, the left side of m > n, into BL."},
            {"asm", 39, "Loads the variable n, the right side of m > n, into CL."},
            {"asm", 40,
             "Compares BL with CL: the test m > n of the if of line 13; the jump line after it "
             "acts on the result."},
            {"asm", 41,
             "The jump meant to take the if of line 13 past its body, to a47, when m > n does not "
             "hold; this writer writes jnb for that comparison, which on the x86 is \u201cjump if "
             "not below\u201d (unsigned)."},
            {"asm", 44, "Subtracts CL from BL: BL now holds m - n."},
            {"asm", 48,
             "The label a47, before entry 47: the jump line of the if of line 13 (m > n) goes "
             "here, past the if\u2019s body."},
            {"asm", 51,
             "Divides AX by BL: AL gets the quotient (that is n / 3 when AH holds 0) and AH the "
             "remainder; the comma after div bl is how this writer writes a variable divided by a "
             "number."},
            {"asm", 55, "print (line 18): AH = 9 picks the DOS service that writes a string."},
            {"asm", 56,
             "print: loads DL with the variable m; the service takes the address of its string in "
             "DX."},
            {"asm", 58,
             "Trailer: AH = 4h (DOS ends a program with its service 4Ch; 4h writes to the "
             "auxiliary device)."},
            {"asm", 60, "Trailer: the end of the text; start is where the program begins."},
        });
}

// The kinds the worked example lacks: operands that change places, a number divided by a
// variable, an if without a comparison (which pass 1 refuses; its triad never flushed, as scan
// flushes none), ifs that share a label, a fifth parameter and argument, and a stream with
// entries in no statement's place.
TEST(LineNotes, TheOtherKindsInWords) {
    expectall(
        "#\nvoid main ( ) {\nint x , int y ;\nx = 7 + y ;\nx = 6 / y ;\n}\n",
        {
            {"asm", 9,
             "Loads the variable y, the right operand of T0 = 7 + y, into register BL: with a "
             "number on the left, the variable goes first."},
            {"asm", 10,
             "Loads the number 7, the left operand of T0 = 7 + y, into register CL: the operands "
             "have changed places, which changes nothing for a sum or a product."},
            {"asm", 17,
             "Divides AX by BL: AL gets the quotient (that is 6 / y when AH holds 0) and AH the "
             "remainder."},
        });
    // The condition is one entry here instead of three: the if at index 1, T0 at 2, the jump
    // target at 3, the jump at 4, then scan and x at 5 and 6. The first entry after the body has
    // index 7, which the sentence calls entry 8.
    expectall("#\nvoid main ( ) {\nint a , int b , int x ;\nif ( a + b ) {\nscan x ;\n} ;\n}\n",
              {
                  {"postfix", 2,
                   "The whole condition of the if of line 4, which compares nothing: the temporary "
                   "T0, which holds a + b."},
                  {"postfix", 3,
                   "The jump target of the if of line 4: entry 8, the first after the if\u2019s "
                   "body, where the program goes on when a + b does not hold."},
                  {"triads", 0,
                   "Makes the temporary T0 = a + b (line 4); no statement moved it into the "
                   "postfix stream."},
              });
    // Both bodies end at the same place. The inner assignment a = 3 fills indexes 13 to 15, so the
    // next entry, 17 counted from 1, is the target of both jumps and a single label a17 serves the
    // two.
    expectall(
        "#\nvoid main ( ) {\nint a ;\nif ( a < 1 ) {\nif ( a == 2 ) {\na = 3 ;\n} ;\n} ;\n}\n",
        {
            {"asm", 13,
             "The jump meant to take the if of line 5 past its body, to a17, when a == 2 does not "
             "hold; this writer writes jn for that comparison, which on the x86 is no instruction "
             "at all."},
            {"asm", 16,
             "The label a17, before entry 17: the jump lines of 2 ifs go here, past their bodies, "
             "the first of them on line 4."},
        });
    expectall(
        "#\nint f ( int a , int b , int c , int d , int e ) {\nreturn ( e ) ;\n}\n"
        "void main ( ) {\nint v ;\nv = f ( v , v , v , v , v ) ;\n}\n",
        {
            {"postfix", 6, "Parameter 5 of the function f: e."},
            {"asm", 14, "Parameter 4 of f: stores DL, where a call puts argument 4, into d."},
            {"asm", 15,
             "The return of line 3: loads DL with the variable e, the value the function gives "
             "back."},
            {"asm", 21,
             "Puts the variable v, argument 4 of the call of f, into DL, where f takes parameter 4 "
             "from."},
            {"asm", 22,
             "Calls f (line 7); no line after it stores the function\u2019s value into v."},
        });
    // Runs with errors: a call inside an operation leaves its ")" as an operand; an operator
    // without its right operand folds the "=" into its triad.
    expectall("#\nvoid main ( ) {\nint a , int x ;\nx = f ( a ) + 1 ;\n}\n",
              {
                  {"postfix", 9,
                   "The left operand of triad 0, T0 = ) + 1: no value (the entry there is ))."},
              });
    // The temporary sits at index 2, right after the target a, where the = of an assignment
    // otherwise stands; so the text of the assignment ends after its "=".
    expectall("#\nvoid main ( ) {\nint a ;\na = 3 + ;\n}\n",
              {
                  {"postfix", 1, "a receives the value of the assignment a = (line 4)."},
                  {"postfix", 2,
                   "An operand where no statement of pass 2 puts one: the temporary T0, which "
                   "holds 3 + +."},
              });
}

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower() is undefined for a negative char,
    // which a byte above 0x7F can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The text a value phrase names: a name, or a number.
std::string valuetext(const json& v) {
    // A value phrase is itself a note, [key, text, ...], so its text is element 1. A phrase with
    // no parameters, or whose first one is not a string, gives an empty string.
    return v.size() > 1 && v[1].is_string() ? v[1].get<std::string>() : std::string();
}
// The name at an index of table 3, returned as a string of its own because the entry it is read
// from is a local copy.
std::string nameat(const Translation& t, std::int32_t index) {
    const idd id = t.tab3[static_cast<std::size_t>(index)];
    return std::string(id.name.data(), id.name.size());
}
// Looks a parameter up by name through the key's declared order. A key without that parameter
// gives null, so callers test is_string(), is_number() or is_array() before they use the result.
json param(const json& note, const std::string& name) {
    const std::vector<std::string> names = paramnames(note[0]);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return note[i + 1];
    return nullptr;
}

// An asm line against its note: what the note says the line loads, stores or names is what the
// line holds.
void checkasm(const std::string& key, const json& note, const std::string& line,
              const std::string& what) {
    const auto has = [&](const std::string& part) {
        EXPECT_NE(line.find(part), std::string::npos) << what << ": " << line << " / " << key;
    };
    // Either may be null, as not every kind of line has a value or a register; the checks below
    // then pass over it.
    const json value = param(note, "value"), reg = param(note, "reg");
    // The kinds whose line ends with the operand being loaded. A kind added later that loads
    // something has to be listed here, or its operand goes unchecked.
    const bool loads = key.starts_with("note.a.triad.left") ||
                       key.starts_with("note.a.triad.right") ||
                       key.starts_with("note.a.triad.swap") || key == "note.a.assign.load" ||
                       key.starts_with("note.a.if.") || key == "note.a.call.arg" ||
                       key == "note.a.print.dl" || key == "note.a.ret";
    // A value worded as note.val.none names no operand, so there is nothing to look for in the
    // line.
    if (loads && value.is_array() && value[0] != "note.val.none") {
        const std::string v = valuetext(value);
        // The character before the operand must be a comma or a space, so that part of a longer
        // name does not count: a note naming "1" does not match a line that ends in "T1". When the
        // line is no longer than the operand the character is 0, and the check fails.
        const char before = line.size() > v.size() ? line[line.size() - v.size() - 1] : 0;
        EXPECT_TRUE(line.ends_with(v) && (before == ',' || before == ' '))
            << what << ": " << line << " / " << note.dump();
    }
    // The notes write registers in capitals, the assembler text in small letters.
    if (reg.is_string()) has(lower(reg.get<std::string>()));
    // The lines a note names whole.
    const auto text = [&](const char* name) { return param(note, name).get<std::string>(); };
    const auto number = [&](const char* name) {
        return std::to_string(param(note, name).get<int>());
    };
    // For these kinds the complete line is rebuilt from the note's parameters and must match to
    // the last space, as in "mov T0,  al" with its two blanks or "call sum  " with the two at its
    // end. A change to the writer's spacing has to be made here too.
    std::string whole;
    if (key == "note.a.data") whole = text("name") + " db   0";
    if (key == "note.a.data.temp") whole = valuetext(value) + " db   0";
    if (key.starts_with("note.a.label")) whole = "a" + number("n") + ":";
    if (key == "note.a.jump") whole = text("mnemonic") + " a" + number("n");
    if (key == "note.a.fun") whole = text("name") + ":";
    if (key == "note.a.call") whole = "call " + text("fun") + "  ";
    if (key == "note.a.assign.store") whole = "mov " + text("target") + ", al";
    if (key == "note.a.triad.store") whole = "mov " + text("temp") + ",  " + lower(text("reg"));
    if (key == "note.a.funend") whole = "ret";
    if (key == "note.a.start") whole = "start:";
    // Left empty for the other kinds, for which the checks above are all there is.
    if (!whole.empty()) {
        EXPECT_EQ(line, whole) << what;
    }
}

// Checks each postfix entry, triad and asm line of one run against the record. It returns void
// because the ASSERT macros leave the function they are in; a failure there ends this source only,
// and the caller goes on with the next.
void checkrun(const std::string& source, const std::string& what) {
    const Noted n = notedrun(source);
    const RunRecord& r = n.record();
    const Translation& t = r.translation;
    const StreamLines& lines = *t.lines;
    for (std::size_t i = 0; i < t.postfix.size(); ++i) {
        const json note = n.note("postfix", i);
        ASSERT_TRUE(english().contains(note[0].get<std::string>())) << what << " " << note.dump();
        // Null for a kind without a line parameter, and the comparison is then skipped.
        const json line = param(note, "line");
        // An entry's own line, or the line of the statement it is part of.
        if (line.is_number() && note[0] != "note.p.jumptarget" && note[0] != "note.p.jump") {
            EXPECT_EQ(line.get<int>(), lineof(lines.postfix, i)) << what << " " << i;
        }
        const json name = param(note, "name");
        // The index refers to table 3 only when the entry says so; an argument may also come from
        // another table.
        if (name.is_string() && t.postfix[i].table == 3 &&
            (note[0] == "note.p.funname" || note[0] == "note.p.param" || note[0] == "note.p.arg")) {
            EXPECT_EQ(name.get<std::string>(), nameat(t, t.postfix[i].index)) << what << " " << i;
        }
    }
    const StreamRoles& roles = n.notes->roles();
    for (std::size_t k = 0; k < t.triads.size(); ++k) {
        const json note = n.note("triads", k);
        EXPECT_EQ(param(note, "line").get<int>(), lineof(lines.triads, k)) << what;
        // Present only for a triad that a statement moved into the postfix stream. For one left
        // behind, like the a + b of an if without a comparison, it is null and there is no
        // position to check.
        const json from = param(note, "from");
        if (!from.is_number()) continue;
        // The note counts entries from 1 and the vector from 0. For triad 0 of the worked example
        // "from" is 9, so index 8 must hold the triad's result, T0, and flushed[0] must be 8.
        const lexref temp = t.postfix[from.get<std::size_t>() - 1];
        EXPECT_EQ(temp, t.lexemes[static_cast<std::size_t>(t.triads[k].result)])
            << what << " " << k;
        EXPECT_EQ(roles.flushed[k] + 1, from.get<int>());
    }
    // A run may end without assembler text. This has to come before asmlines(), which reads
    // through asmout.
    if (!r.asmout) return;
    const std::vector<std::string> text = n.asmlines();
    // One origin is recorded for each line of text. If the counts differed, the notes and lines
    // below would be paired wrongly, so the check stops here.
    ASSERT_EQ(text.size(), r.asmout->origins.size()) << what;
    for (std::size_t j = 0; j < text.size(); ++j) {
        const json note = n.note("asm", j);
        const std::string key = note[0];
        ASSERT_TRUE(english().contains(key)) << what << " " << j;
        // The key note.a.other counts as a failure: a line has to get a more particular note than
        // that.
        EXPECT_NE(key, "note.a.other") << what << " " << j << ": " << text[j];
        // The message counts asm lines from 1, while j counts from 0.
        checkasm(key, note, text[j], what + " asm " + std::to_string(j + 1));
    }
}

}  // namespace

// The examples and generated programs: a note for every entry, triad and line, each agreeing
// with the record.
TEST(LineNotes, EveryLineHasANoteThatAgreesWithTheRecord) {
    // Each source goes through checkrun(), and its name appears in the failure messages.
    for (const char* name :
         {"worked_example", "sum", "gcd", "factorial", "overview", "awkward_names"})
        checkrun(readfile(sourcetree(std::string("examples/") + name + ".cpp")), name);
    // The seed is part of the name, so a failure tells which generated program to build again.
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
        checkrun(benchgen::generate(120, seed).source, "generated " + std::to_string(seed));
}

// The page data holds a note per entry shown, and their keys with their parameters.
TEST(LineNotes, ThePageHoldsThemAll) {
    // The page is rendered with a limit of 20, fewer than the worked example's postfix entries or
    // asm lines, so the cut is really exercised.
    const Noted n = notedrun(workedsource());
    const std::string page = renderpage(n.record(), 20);
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    // The end tag is searched for from this point on, so that of an earlier script is not taken
    // for it.
    const std::size_t from = page.find(open) + open.size();
    const json data = json::parse(page.substr(from, page.find("</script>", from) - from));
    const json& notes = data["notes"];
    EXPECT_EQ(notes["keys"].size(), notekeys().size());
    EXPECT_EQ(notes["postfix"].size(), 20u);  // cut as the entries are
    EXPECT_EQ(notes["asm"].size(), 20u);
    // Compared with the record's full count: no triad's note may be missing from the page.
    EXPECT_EQ(notes["triads"].size(), n.record().translation.triads.size());
    // In the page a note starts with its key's index, not its name as in ValueNotes. The index
    // leads into the table of keys, where element 0 of a row is the name; the first asm line must
    // resolve to the header's first note.
    EXPECT_EQ(notes["keys"][notes["asm"][0][0].get<std::size_t>()][0], "note.a.head.cpu");
}
