// The command line's language: --help in the language --lang, LC_ALL, LC_MESSAGES or LANG asks
// for, every line of it translated; what programs read stays the same in every language.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support.h"

using namespace testing_support;

namespace {

// The help as the command prints it with the environment `env` (NAME=VALUE, each) and `args`.
CliOutcome help(const ScratchDir& dir, const std::vector<std::string>& env,
                const std::vector<std::string>& args = {"--help"}) {
    std::vector<std::string> wrapper = {"/usr/bin/env", "-u",   "LC_ALL", "-u",      "LC_MESSAGES",
                                        "-u",           "LANG", "-u",     "LANGUAGE"};
    wrapper.insert(wrapper.end(), env.begin(), env.end());
    return runcli(dir, args, wrapper);
}

bool cyrillic(const std::string& line) {
    // U+0400..U+04FF in UTF-8: a lead byte 0xD0..0xD3.
    for (unsigned char c : line)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A line of the help that a translation leaves as it is: empty, an example command, or an
// option's own syntax with no description beside it ("  --html-limit N:UINT in [1 - ...]=500000").
bool needsnowords(const std::string& line) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos) return true;
    if (line.compare(text, 7, "ctrans ") == 0 && text >= 2) return true;
    const bool syntax = line[text] == '-' || line.compare(text, 6, "SOURCE") == 0;
    return syntax && line.find("  ", text) == std::string::npos;
}

}  // namespace

TEST(HelpLanguage, RussianHelpHasNoLineLeftInEnglish) {
    ScratchDir dir;
    const CliOutcome o = help(dir, {}, {"--lang", "ru", "--help"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto all = lines(o.out);
    ASSERT_GT(all.size(), 30u);
    for (const std::string& l : all)
        EXPECT_TRUE(needsnowords(l) || cyrillic(l)) << "untranslated: " << l;
    // Every option of the English help is in the Russian one, in the same order.
    const auto english = lines(help(dir, {}).out);
    std::vector<std::string> options, russian;
    for (const auto& [from, to] : {std::pair{&english, &options}, {&all, &russian}})
        for (const std::string& l : *from)
            if (l.rfind("  -", 0) == 0) to->push_back(l.substr(2, l.find(' ', 3) - 2));
    EXPECT_EQ(russian, options);
}

TEST(HelpLanguage, ChosenByOptionThenLcAllLcMessagesLang) {
    ScratchDir dir;
    const std::string en = help(dir, {}).out, ru = help(dir, {}, {"--lang=ru", "--help"}).out;
    ASSERT_NE(en, ru);
    ASSERT_EQ(en.rfind("Translates", 0), 0u) << en;
    const struct {
        std::vector<std::string> env, args;
        bool russian;
    } cases[] = {
        {{"LANG=ru_RU.UTF-8"}, {"--help"}, true},
        {{"LANG=ru"}, {"--help"}, true},
        {{"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, {"--help"}, true},
        {{"LC_ALL=en_US.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"}, {"--help"}, false},
        {{"LC_ALL=C", "LANG=ru_RU.UTF-8"}, {"--help"}, false},
        {{"LC_ALL=", "LANG=ru_RU.UTF-8"}, {"--help"}, true},  // set but empty: the next one
        {{"LANG=de_DE.UTF-8"}, {"--help"}, false},            // no catalog: English
        {{"LANG=ru_RU.UTF-8"}, {"--lang", "en", "--help"}, false},
        {{}, {"--help", "--lang", "ru"}, true},
    };
    for (const auto& c : cases) {
        const CliOutcome o = help(dir, c.env, c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.russian ? ru : en) << c.env.front() << ' ' << c.args.front();
    }
}

TEST(HelpLanguage, WhatProgramsReadStaysTheSame) {
    ScratchDir dir;
    writebytes(dir / "a.cpp", "# void main ( ) { int a ; scan a ; print ( a ) ; }");
    writebytes(dir / "b.cpp", "# void main ( ) { a = b c ; }");
    std::filesystem::create_directory(dir / "en");
    std::filesystem::create_directory(dir / "ru");
    const auto batch = [&](const std::string& out, const std::vector<std::string>& env,
                           const std::vector<std::string>& lang) {
        std::vector<std::string> args = lang;
        for (const std::string& a :
             {std::string("-C"), (dir / out).string(), std::string("-j"), std::string("1"),
              (dir / "a.cpp").string(), (dir / "b.cpp").string()})
            args.push_back(a);
        return help(dir, env, args);
    };
    const CliOutcome en = batch("en", {}, {});
    const CliOutcome ru = batch("ru", {"LANG=ru_RU.UTF-8"}, {"--lang", "ru"});
    EXPECT_EQ(en.status, ru.status);
    EXPECT_EQ(en.status, 1);
    EXPECT_NE(en.out, "");
    // The batch's lines name the directories; apart from them they are the same.
    std::string enout = en.out, ruout = ru.out;
    for (std::string* s : {&enout, &ruout})
        for (const char* d : {"/en/", "/ru/"})
            for (std::size_t at; (at = s->find(d)) != std::string::npos;) s->replace(at, 4, "/X/");
    EXPECT_EQ(enout, ruout);
    EXPECT_EQ(readfile(dir / "en" / "b" / "messages.txt"),
              readfile(dir / "ru" / "b" / "messages.txt"));
    // A refusal is the same sentence, and a language without a catalog is refused as usage.
    EXPECT_EQ(help(dir, {}, {"--lang", "ru", "--summary", "s.json", "x.cpp"}).err,
              help(dir, {}, {"--summary", "s.json", "x.cpp"}).err);
    const CliOutcome de = help(dir, {}, {"--lang", "de", "--help"});
    EXPECT_EQ(de.status, 2);
    EXPECT_EQ(de.err.rfind("ctrans: --lang", 0), 0u) << de.err;
}
