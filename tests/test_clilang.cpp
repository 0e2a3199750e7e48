// The command line's texts for a person besides the help, --check's list and the tests' lines, in
// the language --lang or the locale asks for: in Russian every line is Russian, with no English
// word of ours left (the run's own words, names and values aside), and in English they are as
// ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "tests/support.h"
#include "views/checkreport.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// The command run with the environment `env` alone (NAME=VALUE, each) as to its language.
CliOutcome withenv(const ScratchDir& dir, const std::vector<std::string>& env,
                   const std::vector<std::string>& args) {
    std::vector<std::string> wrapper = {"/usr/bin/env", "-u",   "LC_ALL", "-u",      "LC_MESSAGES",
                                        "-u",           "LANG", "-u",     "LANGUAGE"};
    wrapper.insert(wrapper.end(), env.begin(), env.end());
    return runcli(dir, args, wrapper);
}

std::set<std::string> words(const std::string& text) {
    static const std::regex word("[A-Za-z]{3,}");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

// The words of ours in `english`: its words in lower case that none of the run's own texts
// (`data`: the source, the files, the names, the values compared) holds.
std::set<std::string> ours(const std::string& english, const std::string& data) {
    const std::set<std::string> theirs = words(data);
    std::set<std::string> out;
    for (const std::string& w : words(english))
        if (std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
            !theirs.count(w))
            out.insert(w);
    return out;
}

// `russian` says what `english` says, line for line, each line in Cyrillic (but the run's own
// messages, `own`), none with a word of ours in English; asked for by --lang and by the locale
// alike.
void expectrussian(const CliOutcome& english, const CliOutcome& bylang, const CliOutcome& bylocale,
                   const std::string& data, const std::string& own = "") {
    EXPECT_EQ(bylang.err, bylocale.err);
    EXPECT_EQ(bylang.status, english.status);
    EXPECT_EQ(bylang.out, english.out);
    const std::vector<std::string> en = lines(english.err), ru = lines(bylang.err);
    ASSERT_EQ(ru.size(), en.size()) << bylang.err;
    const std::set<std::string> vocabulary = ours(english.err, data + own);
    const std::vector<std::string> theirs = lines(own);
    EXPECT_FALSE(vocabulary.empty());
    for (const std::string& line : ru) {
        if (std::find(theirs.begin(), theirs.end(), line) != theirs.end()) continue;
        EXPECT_NE(line.find("\xD0"), std::string::npos) << line;  // a Cyrillic letter
        for (const std::string& w : words(line))
            EXPECT_FALSE(vocabulary.count(w)) << w << ": " << line;
    }
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Line `n` (from 1) of `text` changed by `f`, or removed when f gives nothing.
std::string online(const std::string& text, std::size_t n,
                   const std::function<std::optional<std::string>(std::string)>& f) {
    std::vector<std::string> ls = lines(text);
    for (std::string& l : ls)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    if (auto v = f(ls.at(n - 1)))
        ls[n - 1] = *v;
    else
        ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(n - 1));
    std::string out;
    for (const std::string& l : ls) out += l + "\r\n";
    return out;
}

}  // namespace

// Every place and reason a check can give has its short form in each language: each sentence of
// the page's check (and each relation of a matrix cell) said without its parameters.
TEST(CliLanguage, EveryShortFormHasItsWords) {
    const nlohmann::json en = nlohmann::json::parse(readfile(sourcetree("report/lang/en.json")));
    std::vector<std::string> keys = {"check.why.equal", "check.why.less", "check.why.greater",
                                     "check.why.ltr", "check.why.rtr"};
    for (const auto& [key, text] : en.items())
        if (key.starts_with("check.where.") || key.starts_with("check.why.")) keys.push_back(key);
    const Catalog ru("ru");
    for (const std::string& key : keys) {
        Difference d;
        d.where = Said{key};
        const std::string english = differenceline(d), russian = differenceline(d, &ru);
        EXPECT_NE(english.substr(0, english.find(':')), key);
        EXPECT_NE(russian.substr(0, russian.find(':')), english.substr(0, english.find(':')))
            << key;
        EXPECT_NE(russian.find("\xD0"), std::string::npos) << key << ": " << russian;
    }
    EXPECT_GT(keys.size(), 50u);
}

// One hand-made file a case, with one kind of mistake (or none, or many, or none readable).
TEST(CliLanguage, TheCheckListIsSaidInTheLanguageAsked) {
    ScratchDir dir;
    writebytes(dir / "w.cpp", workedsource());
    fs::create_directory(dir / "ref");
    ASSERT_EQ(runcli(dir, {"-C", (dir / "ref").string(), "--trace",
                           (dir / "ref" / "trace.txt").string(), (dir / "w.cpp").string()})
                  .status,
              0);
    const auto ref = [&](const char* name) { return readfile(dir / "ref" / name); };
    const auto drop = [](std::string) { return std::optional<std::string>(); };
    struct Case {
        const char* what;
        const char* file;
        std::string text;  // none: a directory of that name
    };
    const Case cases[] = {
        {"agrees", "tab.txt", ref("tab.txt")},
        {"moved", "tab.txt", replaced(ref("tab.txt"), "402\t401\t300\t", "402\t300\t401\t")},
        {"extra member", "tab.txt",
         replaced(ref("tab.txt"), "-------LU----------\r\n35\t",
                  "-------LU----------\r\n35\t308\t")},
        {"missing member", "tab.txt", replaced(ref("tab.txt"), "402\t401\t300\t", "402\t401\t")},
        {"heading", "tab.txt", replaced(ref("tab.txt"), "-------RU----------", "---RU---")},
        {"changed cell", "mp.txt",
         online(ref("mp.txt"), 15,
                [](std::string l) { return replaced(l, "   90\t", "  100\t"); })},
        {"cell past the row", "mp.txt",
         online(ref("mp.txt"), 15, [](std::string l) { return std::optional(l + "\t    0"); })},
        {"missing row", "mp.txt", online(ref("mp.txt"), 10, drop)},
        {"wrong triple", "tr.txt", replaced(ref("tr.txt"), "414\t 40\t409", "414\t 40\t410")},
        {"missing triple", "tr.txt", replaced(ref("tr.txt"), "300\t414\t 61\r\n", "")},
        {"wrong entry field", "all.txt",
         online(ref("all.txt"), 6,
                [](std::string) { return std::optional<std::string>("6\t5\t4"); })},
        {"entry too many", "all.txt",
         online(ref("all.txt"), 3, [](std::string l) { return std::optional(l + "\r\n3\t2\t1"); })},
        {"entry numbered wrong", "all.txt",
         online(ref("all.txt"), 2, [](std::string l) { return std::optional("7" + l.substr(1)); })},
        {"wrong name", "tablex.txt", replaced(ref("tablex.txt"), "4\tT0", "4\tT1")},
        {"many, the rest counted", "tablex.txt", ref("tablex.txt").substr(0, 40)},
        {"wrong step", "trace.txt",
         replaced(ref("trace.txt"), "\t=\t90\tshift", "\t=\t90\treduce 15")},
        {"step left out", "trace.txt", online(ref("trace.txt"), 4, drop)},
        {"cannot be read", "mp.txt", ""},
    };
    std::string data = workedsource();
    for (const char* name : {"tab.txt", "mp.txt", "tr.txt", "all.txt", "tablex.txt", "trace.txt"})
        data += std::string(name) + ref(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path hand = dir / "hand";
        fs::remove_all(hand);
        fs::create_directory(hand);
        if (c.text.empty())
            fs::create_directory(hand / c.file);
        else
            writebytes(hand / c.file, c.text);
        const std::vector<std::string> check = {"--check", hand.string(), (dir / "w.cpp").string()};
        std::vector<std::string> ru = {"--lang", "ru"}, en = {"--lang", "en"};
        ru.insert(ru.end(), check.begin(), check.end());
        en.insert(en.end(), check.begin(), check.end());
        const CliOutcome english = withenv(dir, {}, check);
        EXPECT_EQ(english.status, c.text.empty() ? 2 : std::string(c.what) == "agrees" ? 0 : 1);
        // English where nothing asks for another language, or something asks for English.
        EXPECT_EQ(withenv(dir, {"LANG=C.UTF-8"}, check).err, english.err);
        EXPECT_EQ(withenv(dir, {"LANG=ru_RU.UTF-8"}, en).err, english.err);
        EXPECT_EQ(withenv(dir, {"LC_ALL=de_DE.UTF-8", "LANG=ru_RU.UTF-8"}, check).err, english.err);
        const CliOutcome russian = withenv(dir, {}, ru);
        if (c.text.empty()) {
            // Why a file cannot be read is said as a 'ctrans:' message says it.
            const std::string why = english.err.substr(english.err.find('\''));
            EXPECT_EQ(russian.err, "mp.txt: не удалось прочитать: " + why);
            EXPECT_EQ(russian.status, 2);
            continue;
        }
        expectrussian(english, russian, withenv(dir, {"LANG=ru_RU.UTF-8"}, check), data);
    }
}

// Each kind of result: passed, an output line that differs, an output that ends early or runs
// on, a runtime error, an exit status, the step limit; and tests not run, for errors or a
// refusal. In the single run, in the batch's standard error and in its messages.txt.
TEST(CliLanguage, TheTestsAreSaidInTheLanguageAsked) {
    ScratchDir dir;
    const fs::path t = dir / "t", forever = dir / "forever";
    fs::create_directories(t);
    fs::create_directories(forever);
    const std::pair<const char*, const char*> files[] = {
        {"a.in", "1 2\n"},      {"a.out", "3\n0\n"}, {"b.in", "4 2\n"},   {"b.out", "6\n3\n"},
        {"c.in", "5 0\n"},      {"c.out", "5\n"},    {"d.in", "5 0\n"},   {"d.out", "5\n"},
        {"d.status", "3\n"},    {"e.in", "1 2\n"},   {"e.out", "3\n"},    {"f.in", "4 2\n"},
        {"f.out", "6\n2\n1\n"}, {"g.in", "1 1\n"},   {"g.out", "2\n1\n"}, {"g.status", "7\n"},
    };
    for (const auto& [name, text] : files) writebytes(t / name, text);
    writebytes(forever / "x.in", "");
    writebytes(forever / "x.out", "");
    const struct {
        const char* what;
        const char* source;
        fs::path tests;
    } cases[] = {
        {"every kind of result", kSumQuotient, t},
        {"the step limit", kForever, forever},
        {"errors", "#\nvoid main ( ) {\na = b c ;\n}\n", t},
        {"refused", "#\nint f ( int x ) {\nreturn ( x ) ;\n}\n", t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writebytes(dir / "s.cpp", c.source);
        writebytes(dir / "q.cpp", c.source);
        for (const char* out : {"one", "en", "ru", "ru2"}) {
            fs::remove_all(dir / out);
            fs::create_directory(dir / out);
        }
        const auto args = [&](const char* out, bool batch, const std::string& lang) {
            std::vector<std::string> a = {
                "-C",   (dir / out).string(),    "--tests", c.tests.string(), "--step-limit",
                "1000", (dir / "s.cpp").string()};
            if (batch) a.push_back((dir / "q.cpp").string());
            if (!lang.empty()) a.insert(a.begin(), {"--lang", lang});
            return a;
        };
        // The run's own words: names, values, and a refusal (a sentence of ctrans's own).
        const std::string data = std::string(c.source) + "abcdefgq" +
                                 " no main function: nothing to run" + readfile(t / "f.out");
        // The run's own messages, said before the tests' lines.
        const std::string own =
            withenv(dir, {}, {"-C", (dir / "one").string(), (dir / "s.cpp").string()}).err;
        const CliOutcome one = withenv(dir, {}, args("one", false, ""));
        EXPECT_EQ(withenv(dir, {"LANG=ru_RU.UTF-8"}, args("one", false, "en")).err, one.err);
        const CliOutcome ruone = withenv(dir, {}, args("one", false, "ru"));
        expectrussian(one, ruone, withenv(dir, {"LANG=ru_RU.UTF-8"}, args("one", false, "")), data,
                      own);

        const CliOutcome batch = withenv(dir, {}, args("en", true, ""));
        expectrussian(batch, withenv(dir, {}, args("ru", true, "ru")),
                      withenv(dir, {"LANG=ru_RU.UTF-8"}, args("ru2", true, "")), data, own);
        // messages.txt: the run's messages as they are, then the tests' lines in the language.
        const std::string en = readfile(dir / "en" / "s" / "messages.txt"),
                          ru = readfile(dir / "ru" / "s" / "messages.txt");
        EXPECT_EQ(ru, readfile(dir / "ru2" / "s" / "messages.txt"));
        const std::size_t at = en.find("test");
        ASSERT_NE(at, std::string::npos) << en;
        EXPECT_EQ(en.substr(at), one.err.substr(own.size()));
        EXPECT_EQ(ru, en.substr(0, at) + ruone.err.substr(own.size()));
    }
}
