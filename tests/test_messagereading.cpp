// The run's own messages read in words: each form the run gives is known with its numbers, every
// message of a run over sources of each kind of error has its reading, and near misses have none.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "views/catalog.h"
#include "views/messagereading.h"
#include "views/page.h"

namespace {

using namespace testing_support;
using Numbers = std::vector<std::pair<std::string, long long>>;

TEST(MessageReading, KnownFormsWithTheirNumbers) {
    const struct {
        std::string text, key;
        Numbers numbers;
    } cases[] = {
        {"Error1", "message.Error1", {}},
        {"Error4", "message.Error4", {}},
        {"Ne sovpadaut lexsemi lex=308 \xE8 lx=125 v stroke nst=4",
         "message.mismatch",
         {{"lex", 308}, {"lx", 125}, {"line", 4}}},
        {"Ne sovpadaut lexsemi lex=-1 \xE8 lx=59 v stroke nst=12",
         "message.mismatch",
         {{"lex", -1}, {"lx", 59}, {"line", 12}}},
        {"Oshibka sintaksisa v stroke nst=4. Lexsema lex=308",
         "message.syntax",
         {{"line", 4}, {"lex", 308}}},
        {"stat nst=7", "message.statement", {{"line", 7}}},
        {"Nedopustimiy vyzov funkcii v stroke nst=3", "message.call", {{"line", 3}}},
        {"Slishkom glubokaya vlozhennost v stroke nst=9", "message.nesting", {{"line", 9}}},
        {"Nedopustimiy simvol v stroke 3", "message.badchar", {{"line", 3}}},
        {"Sintaksis Error!", "message.syntaxbox", {}},
        {"Finich!", "message.finish", {}},
        {"runtime error in line 5: division by zero", "message.runtime.division", {{"line", 5}}},
        {"runtime error in line 12: scan found no integer", "message.runtime.scan", {{"line", 12}}},
        {"runtime error in line 4294967295: calls nested too deeply",
         "message.runtime.depth",
         {{"line", 4294967295}}},
    };
    for (const auto& c : cases) {
        const auto r = readmessage(c.text);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->key, c.key) << c.text;
        EXPECT_EQ(r->numbers, c.numbers) << c.text;
    }
}

TEST(MessageReading, NearMissesHaveNone) {
    for (const char* text :
         {"Error5", "Error", "Error1 ", "Finich", "stat nst=", "stat nst=4x",
          "Ne sovpadaut lexsemi lex=308 i lx=125 v stroke nst=4", "Nedopustimiy simvol v stroke ",
          "Input/output error", "", "runtime error in line 5: division by zero!"})
        EXPECT_FALSE(readmessage(text)) << text;
}

// Every message a run gives, whatever its error, is read; the reading's key is in every catalog.
TEST(MessageReading, EveryMessageOfARunIsRead) {
    const std::string deep = "#\nvoid main ( ) {\na = " + std::string(200, '(') + " b " +
                             std::string(200, ')') + " ;\n}\n";
    const char* sources[] = {
        "#\nvoid main ( ) {\na = b ;\n5 ;\n}\n",       // Error1, stat, a mismatch, syntax
        "#\nvoid main ( ) {\na = f ( b ) + 1 ;\n}\n",  // a call inside an expression
        "#\nvoid main ( ) {\na = b @ c ;\n}\n",        // a bad character
        "# void main ( ) {\na ( b ) = c ;\n}\n",       // Error2
        "void main ( ) {\na = b ;\n}\n}\n",            // no #
        "int\n",
    };
    std::vector<std::string> texts(std::begin(sources), std::end(sources));
    texts.push_back(deep);
    std::set<std::string> keys;
    for (const std::string& text : texts) {
        const auto run = runinmemory(text, pagerequest());
        for (const Delivered& m : run->run.record.messages) {
            const auto r = readmessage(m.text);
            ASSERT_TRUE(r) << m.text;
            keys.insert(r->key);
        }
    }
    EXPECT_GE(keys.size(), 8u);
    for (const std::string& lang : catalogs())
        for (const std::string& key : keys)
            EXPECT_TRUE(Catalog(lang).has(key)) << lang << ' ' << key;
}

}  // namespace
