// Each error's sentence from the record: on a table of sources, one kind of error each, the
// sentence as a reader gets it in English (the stage page gives the same, tests/browser/
// test_overview.py), and in every language every sentence of every message with each of its
// parameters filled.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support.h"
#include "views/catalog.h"
#include "views/errorwords.h"
#include "views/overviewrow.h"
#include "views/page.h"

namespace {

using json = nlohmann::ordered_json;
using namespace testing_support;

// The words as text, from `catalog`; code in backquotes.
std::string text(const json& w, const Catalog& catalog) {
    if (w.is_string()) return w.get<std::string>();
    if (w.is_number()) return w.dump();
    if (w.is_array()) {
        std::string out;
        for (const json& x : w) out += text(x, catalog);
        return out;
    }
    if (w.contains("code")) return "`" + w["code"].get<std::string>() + "`";
    if (w.contains("or")) {
        const json& items = w["or"];
        if (items.size() <= 1) return items.empty() ? "" : text(items[0], catalog);
        std::string list;
        for (std::size_t k = 0; k + 1 < items.size(); ++k)
            list.append(k ? ", " : "").append(text(items[k], catalog));
        return text({{"key", "or"}, {"params", {{"list", list}, {"last", items.back()}}}}, catalog);
    }
    const std::string key = w["key"].get<std::string>();
    std::string out = catalog.has(key) ? catalog.say(key, "") : "[" + key;
    for (const auto& [name, value] : w["params"].items()) {
        const std::string mark = "{" + name + "}", said = text(value, catalog);
        for (std::size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, mark.size(), said);
    }
    return out;
}

std::unique_ptr<MemoryRun> run(const std::string& source) {
    RecordRequest want = pagerequest();
    overviewrequest(want, kPageEntries);
    return runinmemory(source, want);
}

// The first error's sentence, as the overview gives it.
std::string firstsentence(const std::string& source) {
    const auto r = run(source);
    const json row = overviewrow(r->run.record);
    if (row["first"].is_null()) return "no error";
    return text(row["first"]["words"], Catalog("en"));
}

}  // namespace

TEST(ErrorWords, EachErrorInTheWordsOfItsRecord) {
    struct Case {
        const char* source;
        const char* sentence;
    };
    const Case cases[] = {
        // Error1: the top and the input by their lexemes.
        {"# void main ( ) { scan a a ; }\n",
         "Pass 1 found no relation between the top of its stack, the identifier `a`, and the next "
         "input, the identifier `a`: the matrix cell (identifier, identifier) is empty, so this "
         "symbol cannot follow there."},
        {"#\nvoid main ( ) {\nint a ;\nscan a ;\n5 ;\n}\n",
         "Pass 1 found no relation between the top of its stack, `;`, and the next input, the "
         "number `5`: the matrix cell (;, number) is empty, so this symbol cannot follow there."},
        {"# void main ( ) { a = b ; } }\n",
         "Pass 1 found no relation between the top of its stack, the nonterminal `MAINFUNC`, and "
         "the next input, `}`: the matrix cell (MAINFUNC, }) is empty, so this symbol cannot "
         "follow there."},
        // The input at a bad character: the lexeme before it, once more.
        {"#\nvoid main ( ) {\na = b @ c ;\n}\n",
         "Pass 1 found no relation between the top of its stack, the identifier `b`, and the next "
         "input, `identifier` once more, at the bad character `@` (the scanner gives no lexeme for "
         "it and leaves `b` in place): the matrix cell (identifier, identifier) is empty, so this "
         "symbol cannot follow there."},
        // Error2: the pair with no relation; Error3: past the bottom, and the missing "#".
        {"# void main ( ) {\na ( b ) = c ;\n}\n",
         "Looking down the stack for where the handle begins, pass 1 met `{` right below `FACTOR` "
         "with no relation between them (an empty matrix cell), so no handle can be found. The "
         "input was `=`."},
        {"int x ;\n",
         "Looking for where the handle begins, pass 1 went down from the top, the nonterminal "
         "`IDENT`, past the bottom of its stack: no cell in it stands in the relation less (⋖) to the one "
         "above it, nor in an equal-and-less that an LTR triple settles as less. The input was "
         "`;`. This source does not start with `#`: a program begins with it, and it is the "
         "bottom the search stops at."},
        // Error4: greater inside the stack; a handle no rule has.
        {"a = b ;\n",
         "Looking down the stack for where the handle begins, pass 1 met `identifier` below `=` "
         "with the relation greater (⋗): greater inside the stack, where the search cannot go on. "
         "The input was `;`."},
        {"# void main ( ) { return ( a ; }\n",
         "Pass 1 found the handle `return ( EXPR` (the search stopped at `return`), but no rule of "
         "the grammar has it as its right side, so it cannot reduce. The input was `;`."},
        // Pass 2: what it would have taken and what it was reading; a call inside an expression.
        {"# int x ;\n",
         "Pass 2 would have taken `(` here, but found `;`. It was reading the parameters of the "
         "function `x` (line 1)."},
        {"#\nvoid main ( ) {\nint a ;\na = f ( a ) + 1 ;\n}\n",
         "A function call may stand only alone on the right of `=` (as in `x = f ( a ) ;`); here "
         "it is part of an expression or a statement of its own."},
        {"#\nvoid main ( ) {\nint a ;\na = 1 ;\n}\n", "no error"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstsentence(c.source), c.sentence) << c.source;
}

// Pass 1's error past the actions a view holds has no sentence: its facts are not there.
TEST(ErrorWords, NoneBeyondTheActionsHeld) {
    const auto r = run("# void main ( ) { scan a a ; }\n");
    const std::size_t steps = r->run.record.actions->steps.size();
    EXPECT_FALSE(errorwords(r->run.record, 0, steps).is_null());
    EXPECT_TRUE(errorwords(r->run.record, 0, steps - 1).is_null());
}

// Every message of a table of runs: a sentence of a known key for each log line of pass 1 and
// pass 2 (none for a box), each {name} filled, in every language.
TEST(ErrorWords, EverySentenceWhole) {
    const char* sources[] = {
        "#\nvoid main ( ) {\na = b ;\n5 ;\nif ( a <= b ) a = b + c ;\n}\n",
        "# void main ( ) { a = ( b ; }\n",
        "# void main ( ) { print ( a ) ) ; }\n",
        "#\nvoid main ( ) {\na = b @ c ;\nif ( a <= b ) a = c ;\n}\n",
        "# int f ( int a ) { return ( a ) ; } void main ( ) { int b ; b = f ( 1 , ) ; }\n",
        "}\n",
        "# void main ( ) { if ( a ) { a = 1 ; } else ; }\n",
    };
    const std::regex unfilled(R"(\{\w+\}|\[[a-z0-9.\-]+)");
    std::size_t said = 0;
    for (const char* source : sources) {
        const auto r = run(source);
        const RunRecord& record = r->run.record;
        for (std::size_t i = 0; i < record.messages.size(); ++i) {
            const json w = errorwords(record, i, kPageEntries);
            const Delivered& m = record.messages[i];
            if (m.box) {
                EXPECT_TRUE(w.is_null()) << source << m.text;
            }
            if (w.is_null()) continue;
            ++said;
            for (const std::string& lang : catalogs()) {
                const std::string t = text(w, Catalog(lang));
                EXPECT_FALSE(std::regex_search(t, unfilled)) << lang << ": " << t;
            }
        }
    }
    EXPECT_GE(said, 10u);
}
