// The notes of the postfix entries, the triads and asm.asm's lines: each picks its key from what
// made the entry or the line and fills the parameters from the record (names, numbers, lines,
// the expression a temporary holds).
#include "views/linenotes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codegen/asmorigin.h"
#include "views/textout.h"

namespace {

// Each note's key, its parameter names and how the page data gives each (NoteKey::page); the
// enum below numbers them in the same order.
#define CTRANS_NOTE_KEYS(X)                                                            \
    X(ValVar, "note.val.var", "name", "n")                                             \
    X(ValTemp, "note.val.temp", "name expr:e", "Me")                                   \
    X(ValNum, "note.val.num", "value", "-")                                            \
    X(ValFunc, "note.val.func", "name", "n")                                           \
    X(ValNone, "note.val.none", "text", "-")                                           \
    X(PFunStart, "note.p.funstart", "name line", "nl")                                 \
    X(PFunStartNone, "note.p.funstart.none", "line", "l")                              \
    X(PFunName, "note.p.funname", "name", "n")                                         \
    X(PParam, "note.p.param", "n name fun", "-nn")                                     \
    X(PFunParams, "note.p.funparams", "fun", "n")                                      \
    X(PFunClose, "note.p.funclose", "fun", "n")                                        \
    X(PFunEnd, "note.p.funend", "fun", "n")                                            \
    X(PMain, "note.p.main", "line", "l")                                               \
    X(PScan, "note.p.scan", "name line", "nl")                                         \
    X(PScanTarget, "note.p.scantarget", "name line", "nl")                             \
    X(PTarget, "note.p.target", "name stmt line", "nsl")                               \
    X(PAssign, "note.p.assign", "stmt", "s")                                           \
    X(PValue, "note.p.value", "value target", "-n")                                    \
    X(PCallName, "note.p.callname", "fun stmt", "ns")                                  \
    X(PCallOpen, "note.p.callopen", "fun", "n")                                        \
    X(PArg, "note.p.arg", "n name fun", "-nn")                                         \
    X(PCallClose, "note.p.callclose", "fun", "n")                                      \
    X(PPrint, "note.p.print", "line", "l")                                             \
    X(PPrintValue, "note.p.printvalue", "value line", "-l")                            \
    X(PRet, "note.p.ret", "line", "l")                                                 \
    X(PRetValue, "note.p.retvalue", "value line", "-l")                                \
    X(PIf, "note.p.if", "cond line", "cl")                                             \
    X(PIfLeft, "note.p.ifleft", "value cond", "-c")                                    \
    X(PIfCompare, "note.p.ifcompare", "op cond", "-c")                                 \
    X(PIfRight, "note.p.ifright", "value cond", "-c")                                  \
    X(PIfOnly, "note.p.ifonly", "value line", "-l")                                    \
    X(PJumpTarget, "note.p.jumptarget", "n line cond", "--c")                          \
    X(PJump, "note.p.jump", "n line", "--")                                            \
    X(PTriadTemp, "note.p.triadtemp", "temp k triad:t", "o-T")                         \
    X(PTriadAssign, "note.p.triadassign", "temp k triad:t", "n-T")                     \
    X(PTriadLeft, "note.p.triadleft", "value k triad:t", "--T")                        \
    X(PTriadOp, "note.p.triadop", "op k triad:t", "--T")                               \
    X(PTriadRight, "note.p.triadright", "value k triad:t", "--T")                      \
    X(POp, "note.p.op", "name row", "--")                                              \
    X(POperand, "note.p.operand", "value", "-")                                        \
    X(PReceiver, "note.p.receiver", "name", "n")                                       \
    X(PZero, "note.p.zero", "n", "-")                                                  \
    X(POther, "note.p.other", "table index", "--")                                     \
    X(TFlushed, "note.t.flushed", "temp triad line from to", "mxl--")                  \
    X(TFlushedExpr, "note.t.flushed.expr", "temp triad expr:e line from to", "m-xl--") \
    X(TPending, "note.t.pending", "temp triad line", "mxl")                            \
    X(TPendingExpr, "note.t.pending.expr", "temp triad expr:e line", "m-xl")           \
    X(AHeadCpu, "note.a.head.cpu", "", "")                                             \
    X(AHeadModel, "note.a.head.model", "", "")                                         \
    X(AHeadData, "note.a.head.data", "", "")                                           \
    X(AHeadBuff, "note.a.head.buff", "", "")                                           \
    X(AData, "note.a.data", "name", "n")                                               \
    X(ADataTemp, "note.a.data.temp", "value", "-")                                     \
    X(ALabel, "note.a.label", "n line cond", "--c")                                    \
    X(ALabelMany, "note.a.label.many", "n count line", "---")                          \
    X(ALabelPlain, "note.a.label.plain", "n", "-")                                     \
    X(ALoad, "note.a.assign.load", "value target", "-n")                               \
    X(AStore, "note.a.assign.store", "target stmt line", "ns-")                        \
    X(AStorePlain, "note.a.assign.storeplain", "target", "n")                          \
    X(ATriadLeft, "note.a.triad.left", "value reg triad:t", "-rt")                     \
    X(ATriadRight, "note.a.triad.right", "value reg triad:t", "-rt")                   \
    X(ATriadSwapFirst, "note.a.triad.swapfirst", "value reg triad:t", "-rt")           \
    X(ATriadSwapSecond, "note.a.triad.swapsecond", "value reg triad:t", "-rt")         \
    X(ATriadAdd, "note.a.triad.add", "first second expr:e", "rre")                     \
    X(ATriadSub, "note.a.triad.sub", "first second expr:e", "rre")                     \
    X(ATriadMul, "note.a.triad.mul", "first second expr:e", "rre")                     \
    X(ATriadDiv, "note.a.triad.div", "second expr:e", "re")                            \
    X(ATriadDivComma, "note.a.triad.divcomma", "second expr:e", "re")                  \
    X(ATriadStore, "note.a.triad.store", "reg temp expr:e", "rne")                     \
    X(AJump, "note.a.jump", "mnemonic n line cond meaning", "---c-")                   \
    X(AJumpBare, "note.a.jump.bare", "n line", "--")                                   \
    X(JumpJna, "note.jmp.jna", "", "")                                                 \
    X(JumpJnb, "note.jmp.jnb", "", "")                                                 \
    X(JumpJn, "note.jmp.jn", "", "")                                                   \
    X(JumpJa, "note.jmp.ja", "", "")                                                   \
    X(JumpJb, "note.jmp.jb", "", "")                                                   \
    X(AScanAh, "note.a.scan.ah", "name line", "n-")                                    \
    X(AScanDi, "note.a.scan.di", "name", "n")                                          \
    X(AScanBx, "note.a.scan.bx", "name", "n")                                          \
    X(AScanCx, "note.a.scan.cx", "name", "n")                                          \
    X(AScanDl, "note.a.scan.dl", "name", "n")                                          \
    X(AScanInt, "note.a.scan.int", "name line", "n-")                                  \
    X(ARet, "note.a.ret", "value line", "--")                                          \
    X(AIfLeft, "note.a.if.left", "value cond line", "-c-")                             \
    X(AIfRight, "note.a.if.right", "value cond", "-c")                                 \
    X(AIfCmp, "note.a.if.cmp", "cond line", "c-")                                      \
    X(AIfRightNone, "note.a.if.rightnone", "line", "-")                                \
    X(AIfCmpNone, "note.a.if.cmpnone", "line", "-")                                    \
    X(APrintAh, "note.a.print.ah", "line", "-")                                        \
    X(APrintDl, "note.a.print.dl", "value", "-")                                       \
    X(APrintInt, "note.a.print.int", "line", "-")                                      \
    X(AFun, "note.a.fun", "name line", "n-")                                           \
    X(AFunParam, "note.a.fun.param", "name n reg fun", "n-rn")                         \
    X(ACallArg, "note.a.call.arg", "value n reg fun", "--rn")                          \
    X(ACall, "note.a.call", "fun target line", "nn-")                                  \
    X(ACallPlain, "note.a.call.plain", "fun line", "n-")                               \
    X(AFunEnd, "note.a.funend", "fun", "n")                                            \
    X(AStart, "note.a.start", "line", "-")                                             \
    X(ATailAh, "note.a.tail.ah", "", "")                                               \
    X(ATailInt, "note.a.tail.int", "", "")                                             \
    X(ATailEnd, "note.a.tail.end", "", "")                                             \
    X(AOther, "note.a.other", "", "")

// The macro expands the one list twice, first to enumerators and then to table rows, so an
// enumerator's value is the index of its own row in kKeys. A new key goes in one place only. The
// order matters beyond that: the Jump keys are reached by adding an offset to JumpJna, so they
// must stay together and in sequence.
#define CTRANS_NOTE_ENUM(id, key, params, page) id,
enum K : std::size_t { CTRANS_NOTE_KEYS(CTRANS_NOTE_ENUM) };
#define CTRANS_NOTE_ROW(id, key, params, page) {key, params, page},
// Holds the key, the parameter names and the page kinds by K value. The kinds string has one
// letter per parameter, in the order the Writer emits them, so changing a note's parameters means
// changing both strings here and the calls that fill them.
constexpr NoteKey kKeys[] = {CTRANS_NOTE_KEYS(CTRANS_NOTE_ROW)};

// The registers the notes name, for the page to give by number.
constexpr std::string_view kRegisters[] = {"AL", "BL", "CL", "DL", "AH", "BH", "CH", "DH",
                                           "AX", "BX", "CX", "DX", "SI", "DI", "BP", "SP"};

// Register names are compared exactly with the capitals in kRegisters, so they go through here
// first. The cast to unsigned char is needed because toupper has undefined behaviour for a
// negative char.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A note whose parameters follow, closed when it goes.
class Opened {
  public:
    // The note stays open for the scope of the object. In "return name(e);" the call runs before
    // the destructor, so the parameter still lands inside the note. Two Opened in nested scopes
    // give a note within a note.
    Opened(NoteSink& out, K key) : out_(out) { out_.open(key); }
    ~Opened() { out_.close(); }
    // A copy would close the same note a second time and upset the sink's nesting, so copying is
    // ruled out.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

  private:
    NoteSink& out_;
};

}  // namespace

// The span covers a constant with static storage, so it stays valid for the whole run. Its index
// is the number that NoteSink::open receives.
std::span<const NoteKey> notekeys() {
    return kKeys;
}

// The notes' words, over the stream's roles and the record.
struct LineNotes::Writer {
    // Both are references and a Writer is built for a single call, so it keeps nothing between
    // notes. The order in which the methods below call the sink is the order of the parameters in
    // CTRANS_NOTE_KEYS.
    const StreamRoles& s;
    NoteSink& out;

    void num(std::int64_t n) { out.num(n); }
    void code(std::string_view t) { out.code(t); }
    // For keys without parameters: the note is opened and closed at once.
    void note(K key) { Opened o(out, key); }
    void name(lexref e) { out.name(s, e); }
    void statement(std::int32_t first) { out.statement(s, first); }
    void condition(const IfShape& f) {
        // The number comes from pointer subtraction, so f has to be an element of s.ifs itself. A
        // copy of an IfShape would make this undefined; ifshape() below hands out suitable
        // pointers.
        out.condition(s, static_cast<std::size_t>(&f - s.ifs.data()));
    }
    std::int32_t line(std::int64_t pos) const { return s.line(pos); }

    // What a value entry is: a variable, a temporary with its expression, a number.
    void value(lexref e) {
        // Tables 3 and 5 both index tab3 here. The sign is tested before the cast, and the bound
        // keeps the isfunc lookup below inside the vector.
        const bool named = (e.table == 3 || e.table == 5) && e.index >= 0 &&
                           static_cast<std::size_t>(e.index) < s.t.tab3.size();
        // The order of the tests decides the note: a temporary can also have a row in tab3, so it
        // must be asked for before the plain variable, and a function row is taken before either.
        if (e.table == 4) {
            Opened o(out, ValNum);
            name(e);
        } else if (named && s.t.tab3[static_cast<std::size_t>(e.index)].isfunc == 1) {
            Opened o(out, ValFunc);
            name(e);
        } else if (const std::int32_t k = e.table == 3 ? s.triadof(e.index) : -1; k >= 0) {
            // Page kinds "Me" drop the name and keep the number, so a value held by the temporary
            // of triad 2 comes out of JsonNotes as [1,2]: key 1 is ValTemp and 2 finds its
            // expression.
            Opened o(out, ValTemp);
            name(e);
            num(k);  // its expression, by its triad
        } else if (named) {
            Opened o(out, ValVar);
            name(e);
        } else {
            Opened o(out, ValNone);
            // Table 0 and negative tables have no text to show and give an empty string. The
            // parameter is still sent, since the key declares one.
            code(e.table == 0 || e.table < 0 ? std::string() : s.text(e));
        }
    }
    void funname(std::int32_t fun) {
        // A function number outside s.funs turns into row -1 instead of an index past the end.
        // JsonNotes::name rejects a negative row as a number and falls back to the text.
        const std::int32_t id = fun >= 0 && static_cast<std::size_t>(fun) < s.funs.size()
                                    ? s.funs[static_cast<std::size_t>(fun)].name
                                    : -1;
        name({3, id});
    }
    const IfShape* ifshape(std::int32_t k) const {
        // Null stands for "no such if", negative numbers included. Callers test for it and choose
        // a plainer note.
        return k >= 0 && static_cast<std::size_t>(k) < s.ifs.size()
                   ? &s.ifs[static_cast<std::size_t>(k)]
                   : nullptr;
    }
    // A triad's text and a temporary's expression go by the triad's number where the stream has
    // that triad there, and as text otherwise.
    void triadref(std::int64_t q) {
        // The role is tested first because r.n is used as an index into flushed only for a
        // triadtemp entry. The comparison with q then confirms that this triad was put at this
        // very place; otherwise its number would lead to another text.
        const EntryRole& r = s.at(q);
        if (r.role == Role::triadtemp && s.flushed[static_cast<std::size_t>(r.n)] == q)
            return num(r.n);
        // The sink receives a number in one case and a string in the other for the same parameter,
        // so whatever reads the note has to tell them apart by type.
        code(triadtext(q));
    }
    void exprref(lexref temp) {
        // Only table 3 is asked for a triad; anything else gets -1 and goes out as text.
        const std::int32_t k = temp.table == 3 ? s.triadof(temp.index) : -1;
        if (k >= 0) return num(k);
        code(s.text(temp));
    }
    std::string triadtext(std::int64_t q) const {
        // Reads a triad as five entries from q: the temporary, the assignment sign, the left
        // operand, the operator and the right operand. Entry q + 1 is skipped and " = " written
        // for it, so T, sign, a, +, b gives "T = a + b".
        return s.text(s.entry(q)) + " = " + s.text(s.entry(q + 2)) + " " + s.text(s.entry(q + 3)) +
               " " + s.text(s.entry(q + 4));
    }

    void postfix(std::int64_t i);
    void entryalone(std::int64_t i);
    void triadentry(std::int64_t i, const EntryRole& r);
    void ifentry(std::int64_t i, const EntryRole& r);
    void triad(std::size_t k);
    // For a group of asm lines made from one origin, part is the line's place in the group, from
    // 0. LineNotes::asmline works it out.
    void asmline(AsmOrigin o, std::size_t part);
    void label(std::int64_t at);
    void assign(std::int64_t at, std::size_t part);
    void triadline(std::int64_t q, std::size_t part);
    void jump(std::int64_t at);
    void compare(std::int64_t at, std::size_t part);
    void funhead(std::int64_t at, std::size_t part);
    void call(std::int64_t at, std::size_t part);
};

void LineNotes::Writer::postfix(std::int64_t i) {
    // The entry's role, not its table, chooses the note. Roles without a case of their own are
    // split in the default branch between triads and ifs, and those handlers may pass on to
    // entryalone.
    const EntryRole& r = s.at(i);
    const lexref e = s.entry(i);
    switch (r.role) {
        case Role::funstart: {
            // The name is expected right after the start entry. If that entry is not from table 3
            // there is nothing to name, and a key with the line alone is used.
            if (s.entry(i + 1).table != 3) {
                Opened o(out, PFunStartNone);
                return num(line(i));
            }
            Opened o(out, PFunStart);
            name(s.entry(i + 1));
            return num(line(i));
        }
        case Role::funname: {
            Opened o(out, PFunName);
            return name(e);
        }
        case Role::param: {
            Opened o(out, PParam);
            num(r.n);
            name(e);
            return funname(r.fun);
        }
        case Role::funparams:
        case Role::funclose:
        case Role::funend: {
            Opened o(out, r.role == Role::funparams  ? PFunParams
                          : r.role == Role::funclose ? PFunClose
                                                     : PFunEnd);
            // The function number is taken from r.of for these three roles, while a parameter
            // above takes it from r.fun.
            return funname(r.of);
        }
        case Role::main: {
            Opened o(out, PMain);
            return num(line(i));
        }
        case Role::scan:
        case Role::scantarget: {
            Opened o(out, r.role == Role::scan ? PScan : PScanTarget);
            // Both roles find the name from r.of + 1 rather than from i, so the two entries of one
            // scan give the same name.
            name(s.entry(r.of + 1));
            return num(line(i));
        }
        case Role::target: {
            Opened o(out, PTarget);
            name(e);
            // The statement is identified by the value of r.of. The LineNotes constructor gathers
            // the same values from target, assign and callname entries, so JsonNotes can turn this
            // one into a list number.
            statement(r.of);
            return num(line(i));
        }
        case Role::assign: {
            Opened o(out, PAssign);
            return statement(r.of);
        }
        case Role::value: {
            Opened o(out, PValue);
            // value() opens a note of its own, which becomes the first parameter of PValue. The
            // target that follows is read at r.of, so it is the same for every entry of the right
            // side that refers there.
            value(e);
            return name(s.entry(r.of));
        }
        case Role::callname: {
            Opened o(out, PCallName);
            name(e);
            return statement(r.of);
        }
        case Role::callopen:
        case Role::callclose: {
            Opened o(out, r.role == Role::callopen ? PCallOpen : PCallClose);
            // The function's name is read two entries after r.of. With r.of = 10 it is entry 12,
            // which agrees with call(), where the opening entry is 13, the name is at - 1 and the
            // target is at - 3.
            return name(s.entry(r.of + 2));
        }
        case Role::arg: {
            Opened o(out, PArg);
            num(r.n);
            name(e);
            return name(s.entry(r.of + 2));
        }
        case Role::print:
        case Role::ret: {
            Opened o(out, r.role == Role::print ? PPrint : PRet);
            return num(line(i));
        }
        case Role::printvalue:
        case Role::retvalue: {
            Opened o(out, r.role == Role::printvalue ? PPrintValue : PRetValue);
            value(e);
            return num(line(i));
        }
        case Role::other:
            return entryalone(i);
        default:
            // This rests on the order of the Role enumerators: the triad roles must come last,
            // from triadtemp on. A new role placed after them would be treated as part of a triad
            // and use r.n as an index into flushed.
            return r.role >= Role::triadtemp ? triadentry(i, r) : ifentry(i, r);
    }
}

// An if's entries: "F", its condition's, its target and its jump.
void LineNotes::Writer::ifentry(std::int64_t i, const EntryRole& r) {
    const IfShape* f = ifshape(r.of);
    // Without a matching if there is no condition to quote, so the entry is described by its table
    // instead. From here on f is not null.
    if (!f) return entryalone(i);
    const lexref e = s.entry(i);
    switch (r.role) {
        case Role::ifstart: {
            Opened o(out, PIf);
            condition(*f);
            return num(line(i));
        }
        case Role::ifleft:
        case Role::ifright: {
            Opened o(out, r.role == Role::ifleft ? PIfLeft : PIfRight);
            value(e);
            return condition(*f);
        }
        case Role::ifcompare: {
            Opened o(out, PIfCompare);
            name(e);
            return condition(*f);
        }
        case Role::ifonly: {
            Opened o(out, PIfOnly);
            value(e);
            return num(line(i));
        }
        case Role::jumptarget: {
            Opened o(out, PJumpTarget);
            num(f->number);
            // The line is that of the if's start, not of this entry, so the target and the jump
            // point the reader to where the if begins.
            num(line(f->start));
            return condition(*f);
        }
        // Takes the jump itself and any other role that reached this method with a valid if.
        default: {
            Opened o(out, PJump);
            num(f->number);
            return num(line(f->start));
        }
    }
}

void LineNotes::Writer::triadentry(std::int64_t i, const EntryRole& r) {
    // Reads the triad's first position without a check, so r.n must be a valid index here. The
    // roles that bring an entry to this method have to guarantee that.
    const std::int64_t q = s.flushed[static_cast<std::size_t>(r.n)];
    const lexref e = s.entry(i);
    const K key = r.role == Role::triadtemp     ? PTriadTemp
                  : r.role == Role::triadassign ? PTriadAssign
                  : r.role == Role::triadleft   ? PTriadLeft
                  : r.role == Role::triadop     ? PTriadOp
                                                : PTriadRight;
    Opened o(out, key);
    // The first parameter depends on the key. For the assignment sign the name is that of the
    // temporary at q, because entry i is the sign itself; for an operand it is a nested value
    // note.
    if (key == PTriadTemp || key == PTriadAssign)
        name(s.entry(q));
    else if (key == PTriadOp)
        name(e);
    else
        value(e);
    // The number is sent twice since the key has two parameters, "k" and "triad:t". The page kinds
    // keep the first and drop the second, so the temporary's entry of triad 2 becomes [33,2].
    num(r.n);
    num(r.n);  // its text, by its triad
}

// An entry in none of the shapes: what its kind says.
void LineNotes::Writer::entryalone(std::int64_t i) {
    // The last resort for an entry whose role gives no context: it uses nothing but the entry's
    // own table and index, so it works for any position s.entry can answer.
    const lexref e = s.entry(i);
    switch (e.table) {
        case 0: {
            Opened o(out, PZero);
            return num(e.index);
        }
        case 2: {
            Opened o(out, POp);
            name(e);
            return num(e.index);
        }
        case 3:
        case 4: {
            Opened o(out, POperand);
            // Tables 3 and 4 are left to value(), which separates numbers, functions, temporaries
            // and variables.
            return value(e);
        }
        case 5: {
            Opened o(out, PReceiver);
            return name(e);
        }
        default: {
            Opened o(out, POther);
            num(e.table);
            return num(e.index);
        }
    }
}

void LineNotes::Writer::triad(std::size_t k) {
    // A negative position means the triad has not been written to the postfix stream, which
    // selects the pending keys and leaves out the range at the end.
    const std::int32_t q = s.flushed[k];
    const std::string own = s.triadtext(static_cast<std::int32_t>(k));
    const std::string& expr = s.expression(static_cast<std::int32_t>(k));
    // When the full expression reads the same as the triad's own text, repeating it would tell
    // nothing, so the keys without an expression are used. The later "if (!same)" must follow the
    // same test, or the parameters would no longer match the key.
    const bool same = own == expr;
    const K key = q >= 0 ? (same ? TFlushed : TFlushedExpr) : (same ? TPending : TPendingExpr);
    Opened o(out, key);
    name(s.temp(static_cast<std::int32_t>(k)));
    code(own);
    // The expression goes by the triad's number, which is its index in the "exprs" list.
    if (!same) num(static_cast<std::int64_t>(k));
    num(s.t.lines ? lineof(s.t.lines->triads, k) : 0);
    if (q >= 0) {
        // The five entries are given counting from 1: with q = 7 they are 8 to 12. Page kinds
        // "mxl--" drop the temporary, text and line, which leaves [43,8,12].
        num(q + 1);
        num(q + 5);
    }
}

void LineNotes::Writer::asmline(AsmOrigin o, std::size_t part) {
    // What o.at refers to depends on the form: for a data line it is a row of tab3, for the forms
    // tied to the stream a position in it. It is widened here for the position arithmetic in the
    // helpers.
    const std::int64_t at = o.at;
    switch (o.form) {
        case AsmForm::head:
            // Parts 0 to 2 have their own keys, and any later line of the head takes the last one.
            return note(part == 0   ? AHeadCpu
                        : part == 1 ? AHeadModel
                        : part == 2 ? AHeadData
                                    : AHeadBuff);
        case AsmForm::data: {
            const lexref id{3, o.at};
            // A row that belongs to a temporary is described through value(), so the note carries
            // its expression and not just a name.
            if (s.triadof(o.at) >= 0) {
                Opened n(out, ADataTemp);
                return value(id);
            }
            Opened n(out, AData);
            return name(id);
        }
        case AsmForm::label:
            return label(at);
        case AsmForm::assign:
            return assign(at, part);
        case AsmForm::triad:
            return triadline(at, part);
        case AsmForm::jump:
            return jump(at);
        case AsmForm::scan: {
            // The keys stand in the order of the six lines a scan produces, as part is the index.
            // A part above 5 is held to the last key, which keeps the lookup inside the array.
            static constexpr K kScan[] = {AScanAh, AScanDi, AScanBx, AScanCx, AScanDl, AScanInt};
            const K key = kScan[std::min<std::size_t>(part, 5)];
            Opened n(out, key);
            name(s.entry(at + 1));
            // Only the first and last keys of the group declare a line. Sending it for the others
            // would give them a parameter they have no name for.
            if (key == AScanAh || key == AScanInt) num(line(at));
            return;
        }
        case AsmForm::ret: {
            Opened n(out, ARet);
            value(s.entry(at + 1));
            return num(line(at));
        }
        case AsmForm::compare:
            return compare(at, part);
        case AsmForm::print: {
            // The middle line loads what is printed and is the only one that describes a value;
            // the lines around it refer to the source line.
            if (part == 1) {
                Opened n(out, APrintDl);
                return value(s.entry(at + 1));
            }
            Opened n(out, part == 0 ? APrintAh : APrintInt);
            return num(line(at));
        }
        case AsmForm::fun:
            return funhead(at, part);
        case AsmForm::call:
            return call(at, part);
        case AsmForm::funend: {
            Opened n(out, AFunEnd);
            return funname(s.at(at).of);
        }
        case AsmForm::start: {
            Opened n(out, AStart);
            return num(line(at));
        }
        case AsmForm::tail:
            return note(part == 0 ? ATailAh : part == 1 ? ATailInt : ATailEnd);
    }
    // Every case above returns, so this is reached only by a form that has none.
    note(AOther);
}

// "aN:", before entry N: the ifs that jump there.
void LineNotes::Writer::label(std::int64_t at) {
    // Positions count from 0 and labels from 1, so the label before position 11 is a12. The lookup
    // uses that same label number.
    const auto [first, count] = s.ifsto(at + 1);
    const IfShape* f = ifshape(first);
    // No if jumps here, so there is no condition or source line to give, only the number.
    if (!f) {
        Opened n(out, ALabelPlain);
        return num(at + 1);
    }
    Opened n(out, count > 1 ? ALabelMany : ALabel);
    num(at + 1);
    // With several ifs the count takes the place of the condition: the parameters are "n count
    // line" against "n line cond". The line is that of the first if in both cases.
    if (count > 1) num(count);
    num(line(f->start));
    if (count == 1) condition(*f);
}

void LineNotes::Writer::assign(std::int64_t at, std::size_t part) {
    // The position is that of the assignment sign: its target stands just before it and the value
    // just after.
    const lexref target = s.entry(at - 1);
    if (part == 0) {
        Opened n(out, ALoad);
        value(s.entry(at + 1));
        return name(target);
    }
    const EntryRole& r = s.at(at);
    // The statement can be named only if the entry has the assign role, as r.of is read as a
    // statement for that role. Otherwise the note gives the target alone.
    if (r.role != Role::assign) {
        Opened n(out, AStorePlain);
        return name(target);
    }
    Opened n(out, AStore);
    name(target);
    statement(r.of);
    num(line(at));
}

// A triad's four lines: the two loads (a number left of a variable changes places with it for
// "+" and "*"), the operation and the store.
void LineNotes::Writer::triadline(std::int64_t q, std::size_t part) {
    const lexref temp = s.entry(q), op = s.entry(q + 3);
    lexref a = s.entry(q + 2), b = s.entry(q + 4);
    const bool swapped = codegen::triadswaps(op.index, a, b);
    // Both registers depend on the operator, and the flag selects the second one. Capitals let
    // JsonNotes::code find them in kRegisters and write a number.
    const std::string first = upper(codegen::triadregister(op.index, false));
    const std::string second = upper(codegen::triadregister(op.index, true));
    if (part <= 1) {
        const K key = swapped ? (part == 0 ? ATriadSwapFirst : ATriadSwapSecond)
                              : (part == 0 ? ATriadLeft : ATriadRight);
        Opened n(out, key);
        // Part picks the line and swapped picks the operand. Without a swap the order is a then b;
        // with one it is b then a, while the registers keep their order.
        value(part == 0 ? (swapped ? b : a) : (swapped ? a : b));
        code(part == 0 ? first : second);
        return triadref(q);
    }
    // The store is dealt with before the operation, so what follows can assume part 2. The result
    // is taken from the first register for every operator.
    if (part == 3) {
        Opened n(out, ATriadStore);
        code(first);
        name(temp);
        return exprref(temp);
    }
    if (op.index == ROW_DLV) {
        // Division has a key of its own for a table 3 entry divided by a number (table 4). Either
        // key names only the second register, unlike the other operations.
        Opened n(out, a.table == 3 && b.table == 4 ? ATriadDivComma : ATriadDiv);
        code(second);
        return exprref(temp);
    }
    // Multiplication is what remains once division, plus and minus are ruled out, so a further
    // operator would be described as one until it gets a branch.
    Opened n(out, op.index == ROW_PLU ? ATriadAdd : op.index == ROW_MIN ? ATriadSub : ATriadMul);
    code(first);
    code(second);
    exprref(temp);
}

// The jump line an if's "!" completes: the mnemonic its comparison opened, and its label.
void LineNotes::Writer::jump(std::int64_t at) {
    const EntryRole& r = s.at(at);
    // The role is checked before r.of is used as an if's number, because for another role it could
    // pick an unrelated if.
    const IfShape* f = r.role == Role::jump ? ifshape(r.of) : nullptr;
    // The label number is the index of the entry just before the jump.
    const std::int32_t n = s.entry(at - 1).index;
    const std::string_view mnemonic = f ? codegen::jumptext(f->row) : std::string_view();
    // Without an if, or for a row that has no mnemonic, there is no condition to explain. The bare
    // note takes the if's line when it has one and this entry's line otherwise.
    if (!f || mnemonic.empty()) {
        Opened o(out, AJumpBare);
        num(n);
        return num(f ? line(f->start) : line(at));
    }
    Opened o(out, AJump);
    code(mnemonic);
    num(n);
    num(line(f->start));
    condition(*f);
    // The five Jump keys follow the comparison rows from ROW_MEN: that row gives JumpJna and
    // ROW_MEN + 2 gives JumpJn. A mnemonic for a sixth row would land on AScanAh, the key after
    // JumpJb, so both lists must grow together. The note is nested as the "meaning" parameter.
    note(static_cast<K>(JumpJna + static_cast<std::size_t>(f->row - ROW_MEN)));
}

// "F": BL the left side, CL the entry three after "F" (the right side where there is a
// comparison), the compare.
void LineNotes::Writer::compare(std::int64_t at, std::size_t part) {
    const IfShape* f = ifshape(s.at(at).of);
    // A row of 0 or more means the if has a comparison. Without one the second and third lines
    // have no right side to describe and get keys with the line alone.
    const bool compares = f && f->row >= 0;
    if (part == 0) {
        Opened n(out, AIfLeft);
        value(s.entry(at + 1));
        // With no if an empty text fills the condition's place. If it were skipped, the line
        // number would be taken for the condition.
        if (f)
            condition(*f);
        else
            code("");
        return num(line(at));
    }
    if (!compares) {
        Opened n(out, part == 1 ? AIfRightNone : AIfCmpNone);
        return num(line(at));
    }
    if (part == 1) {
        Opened n(out, AIfRight);
        // The left side, the operator and the right side follow the start entry, so the right side
        // is at + 3. Here f is known to be set, since compares is true.
        value(s.entry(at + 3));
        return condition(*f);
    }
    Opened n(out, AIfCmp);
    condition(*f);
    num(line(at));
}

void LineNotes::Writer::funhead(std::int64_t at, std::size_t part) {
    const lexref fun = s.entry(at + 1);
    if (part == 0) {
        Opened n(out, AFun);
        name(fun);
        return num(line(at));
    }
    Opened n(out, AFunParam);
    // The parameters follow the name directly: part 1 is at + 2, part 2 is at + 3. Part 0 has
    // returned above, so part - 1 cannot wrap when it selects the register, counted from 0.
    name(s.entry(at + 1 + static_cast<std::int64_t>(part)));
    num(static_cast<std::int64_t>(part));
    code(upper(codegen::passregister(part - 1)));
    name(fun);
}

// "Per": a line per argument up to four, then the call.
void LineNotes::Writer::call(std::int64_t at, std::size_t part) {
    const lexref fun = s.entry(at - 1);
    std::size_t args = 0;
    // Counts the arguments by walking until the entry from table 2 that closes the list. A
    // negative table also ends the walk, so a list without its closing entry does not run on.
    while (s.entry(at + 1 + static_cast<std::int64_t>(args)).table != 2 &&
           s.entry(at + 1 + static_cast<std::int64_t>(args)).table >= 0)
        ++args;
    // Only the first four arguments have a line each. With six, parts 0 to 3 are arguments and
    // part 4 is already the call; with two, part 2 is.
    if (part < std::min<std::size_t>(args, 4)) {
        Opened n(out, ACallArg);
        value(s.entry(at + 1 + static_cast<std::int64_t>(part)));
        // Arguments are numbered from 1 for the reader, while the register lookup counts from 0.
        num(static_cast<std::int64_t>(part) + 1);
        code(upper(codegen::passregister(part)));
        return name(fun);
    }
    const lexref target = s.entry(at - 3);
    // The entry three before the opening one is named as the receiver of the result only if it
    // comes from table 5. Otherwise the shorter note is used.
    if (target.table != 5) {
        Opened n(out, ACallPlain);
        name(fun);
        return num(line(at));
    }
    Opened n(out, ACall);
    name(fun);
    name(target);
    num(line(at));
}

namespace {

const std::vector<AsmOrigin>& originsof(const RunRecord& r) {
    // The empty vector is static so that the returned reference stays valid after the call. In the
    // other case the reference points into the record's data, so the record has to outlive its
    // use. Without written asm the result is empty even if asmout is set.
    static const std::vector<AsmOrigin> none;
    return r.asmwritten && r.asmout ? r.asmout->origins : none;
}

// A note as the page data has it: [key, parameters...], each parameter as its key's page
// kinds say (NoteKey::page): left out where the page takes it from the note's own row or the
// parameter before, a name, statement or condition by its number, else a number, a string or a
// note.
class JsonNotes final : public NoteSink {
  public:
    JsonNotes(TextOut& o, const std::vector<std::int32_t>& statements)
        : o_(o), statements_(statements) {}
    void open(std::size_t key) override {
        // A nested note is a parameter of the note around it, so it uses up one of the outer kinds
        // and needs a comma. The kind is not looked at: a nested note is always written.
        if (depth_ > 0) {
            take();
            o_.ch(',');
        }
        // The new note starts at its first kind. Beyond kDepth nothing is stored, but depth_ still
        // grows so that close() stays in step.
        if (depth_ < kDepth) open_[depth_] = {kKeys[key].page, 0};
        ++depth_;
        o_.ch('[').num(static_cast<std::int64_t>(key));
    }
    void num(std::int64_t n) override {
        // take() has to run for each parameter, written or not. Skipping it for a dropped one
        // would shift the kinds of those that follow.
        if (!left(take())) o_.ch(',').num(n);
    }
    void code(std::string_view text) override {
        const char kind = take();
        if (left(kind)) return;
        // Only kind 'r' turns a register into its number, BX into 9 for instance. The same text
        // under another kind, or a name not in the table, is written as a string.
        const auto reg = std::find(std::begin(kRegisters), std::end(kRegisters), text);
        if (kind == 'r' && reg != std::end(kRegisters))
            o_.ch(',').num(reg - std::begin(kRegisters));
        else
            o_.ch(',').str(text);
    }
    void name(const StreamRoles& s, lexref e) override {
        const char kind = take();
        if (left(kind)) return;
        // A number is written only for a valid row of tab3. Otherwise the text goes out, so a
        // string in this place means the entry has no row to look up.
        if (kind == 'n' && (e.table == 3 || e.table == 5) && e.index >= 0 &&
            static_cast<std::size_t>(e.index) < s.t.tab3.size())
            o_.ch(',').num(e.index);
        else
            o_.ch(',').str(s.text(e));
    }
    void statement(const StreamRoles& s, std::int32_t first) override {
        const char kind = take();
        if (left(kind)) return;
        // The binary search needs statements_ sorted, which the LineNotes constructor sees to. The
        // number written is the place in that list, not the position: with {0, 9, 20}, a statement
        // that starts at 9 becomes 1. A start not in the list is written as text.
        const auto at = std::lower_bound(statements_.begin(), statements_.end(), first);
        if (kind == 's' && at != statements_.end() && *at == first)
            o_.ch(',').num(at - statements_.begin());
        else
            o_.ch(',').str(s.statement(first));
    }
    void condition(const StreamRoles& s, std::size_t k) override {
        const char kind = take();
        if (left(kind)) return;
        // The number is the if's index, which is also its place in the "conditions" list. Other
        // kinds get the text itself.
        if (kind == 'c')
            o_.ch(',').num(static_cast<std::int64_t>(k));
        else
            o_.ch(',').str(s.condition(s.ifs[k]));
    }
    void close() override {
        --depth_;
        o_.ch(']');
    }

  private:
    // Tracks how far an open note has got through its kinds, so an outer note carries on at the
    // right parameter after a nested one has closed.
    struct Open {
        std::string_view kinds;
        std::size_t next = 0;
    };
    static constexpr int kDepth = 4;  // a note, its value's note, and room to spare
    // The page kind of the parameter that comes next.
    char take() {
        // '-' means "write it as it is". It is the answer outside a note, in one nested too deep
        // to be tracked, and for parameters beyond the kinds string, so nothing is dropped by
        // accident.
        if (depth_ < 1 || depth_ > kDepth) return '-';
        Open& n = open_[depth_ - 1];
        return n.next < n.kinds.size() ? n.kinds[n.next++] : '-';
    }
    static bool left(char kind) {
        // Letters that mean the parameter is not written. Case matters: 'T' drops a triad's text,
        // while 't' writes it. The page must be able to recover what is dropped, so a letter added
        // here needs its counterpart there.
        return kind == 'l' || kind == 'x' || kind == 'E' || kind == 'T' || kind == 'o' ||
               kind == 'm' || kind == 'M';
    }

    TextOut& o_;
    // Held by reference and not copied, so the list must live longer than this sink.
    const std::vector<std::int32_t>& statements_;
    std::array<Open, kDepth> open_{};
    int depth_ = 0;
};

}  // namespace

LineNotes::LineNotes(const RunRecord& r) : origins_(originsof(r)), roles_(r.translation) {
    // These roles are the ones whose r.of the Writer passes to statement(). If another role starts
    // doing so it belongs here too, or its statements will be written out as text instead of
    // numbers.
    for (const EntryRole& e : roles_.roles)
        if (e.role == Role::target || e.role == Role::assign || e.role == Role::callname)
            statements_.push_back(e.of);
    // unique removes only equal neighbours, so the sort must come first: {9, 0, 9, 0} becomes {0,
    // 9}. The result is both the "statements" list and what JsonNotes searches.
    std::sort(statements_.begin(), statements_.end());
    statements_.erase(std::unique(statements_.begin(), statements_.end()), statements_.end());
}

void LineNotes::postfix(std::size_t i, NoteSink& out) const {
    Writer{roles_, out}.postfix(static_cast<std::int64_t>(i));
}

void LineNotes::triad(std::size_t k, NoteSink& out) const {
    Writer{roles_, out}.triad(k);
}

void LineNotes::asmline(std::size_t j, NoteSink& out) const {
    std::size_t part = 0;
    while (part < j && origins_[j - part - 1] == origins_[j]) ++part;
    Writer{roles_, out}.asmline(origins_[j], part);
}

void notepieces(PieceList& ps, const LineNotes& notes, std::size_t postfixshown,
                std::size_t asmshown) {
    // The pieces together form one JSON object, so their order is fixed: a piece that ends in a
    // key has to be followed directly by the list that is its value. The lambdas below capture
    // notes and roles by reference, so these must live until the pieces have run.
    ps.add([](TextOut& o) {
        o.raw("{").key("keys").ch('[');
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            // Each key becomes [key, [parameter names], kinds], and its place in the array is the
            // number that JsonNotes::open writes.
            o.raw(k ? ",[" : "[").str(kKeys[k].key).raw(",[");
            std::string_view params = kKeys[k].params;
            for (bool first = true; !params.empty(); first = false) {
                // Splits the names at blanks and cuts off anything from ':' on, so "temp k
                // triad:t" gives "temp", "k" and "triad". find returns npos for the last name,
                // which min turns into the length.
                const std::size_t end = std::min(params.find(' '), params.size());
                const std::string_view param = params.substr(0, end);
                o.raw(first ? "" : ",").str(param.substr(0, param.find(':')));
                // The blank is skipped along with the name. The min matters for the last name,
                // where end + 1 would go past the view and make remove_prefix undefined.
                params.remove_prefix(std::min(end + 1, params.size()));
            }
            o.raw("],").str(kKeys[k].page).raw("]");
        }
        o.raw("],").key("exprs");
    });
    const StreamRoles& roles = notes.roles();
    const std::size_t ntriads = roles.t.triads.size();
    // Indexed by triad, as exprref() and value() write triad numbers for expressions.
    ps.list(ntriads, [&roles](TextOut& o, std::size_t k) {
        o.str(roles.expression(static_cast<std::int32_t>(k)));
    });
    ps.add([](TextOut& o) { o.raw(",").key("triadtexts"); });
    ps.list(ntriads, [&roles](TextOut& o, std::size_t k) {
        const auto n = static_cast<std::int32_t>(k);
        // Built from the triad record and not from the stream, so triads that have not been
        // flushed have a text as well.
        o.str(roles.text(roles.temp(n)) + " = " + roles.triadtext(n));
    });
    ps.add([](TextOut& o) { o.raw(",").key("temprows"); });
    ps.list(ntriads, [&roles](TextOut& o, std::size_t k) {
        const lexref e = roles.temp(static_cast<std::int32_t>(k));
        // The same test as in JsonNotes::name, so a temporary is given in the same form here: its
        // row where it has one, else its text.
        if ((e.table == 3 || e.table == 5) && e.index >= 0 &&
            static_cast<std::size_t>(e.index) < roles.t.tab3.size())
            o.num(e.index);
        else
            o.str(roles.text(e));
    });
    ps.add([](TextOut& o) {
        o.raw(",").key("registers").ch('[');
        // The order is that of kRegisters, whose indexes JsonNotes::code writes.
        for (std::size_t k = 0; k < std::size(kRegisters); ++k)
            o.raw(k ? "," : "").str(kRegisters[k]);
        o.raw("],").key("statements");
    });
    // Written in the sorted order of statements(), so the numbers from JsonNotes::statement are
    // indexes into this list.
    ps.list(notes.statements().size(), [&notes, &roles](TextOut& o, std::size_t k) {
        o.str(roles.statement(notes.statements()[k]));
    });
    ps.add([](TextOut& o) { o.raw(",").key("conditions"); });
    ps.list(roles.ifs.size(),
            [&roles](TextOut& o, std::size_t k) { o.str(roles.condition(roles.ifs[k])); });
    ps.add([](TextOut& o) { o.raw(",").key("postfix"); });
    ps.list(postfixshown, [&notes](TextOut& o, std::size_t i) {
        // A new sink for each row starts at depth 0, so no comma or kind carries over from the row
        // before.
        JsonNotes out(o, notes.statements());
        notes.postfix(i, out);
    });
    ps.add([](TextOut& o) { o.raw(",").key("triads"); });
    ps.list(ntriads, [&notes](TextOut& o, std::size_t k) {
        JsonNotes out(o, notes.statements());
        notes.triad(k, out);
    });
    ps.add([](TextOut& o) { o.raw(",").key("asm"); });
    // asmline() indexes the origins directly, so the count is held to the lines that have one.
    // With no asm written the list is empty.
    ps.list(std::min(asmshown, notes.asmlines()), [&notes](TextOut& o, std::size_t j) {
        JsonNotes out(o, notes.statements());
        notes.asmline(j, out);
    });
    ps.add([](TextOut& o) { o.raw("}"); });
}
