/*
 * Chooses the language of the help and puts its texts into the parser. helplanguage and askshelp
 * scan argv themselves, so they can answer before the parser has run. addlanguage adds the option
 * that checks the code, and translatehelp rewrites the texts of the options present when it is
 * called, so it must come after they are added.
 */
#include "cli/helplang.h"

#include <algorithm>
#include <string_view>
#include <vector>

std::string helplanguage(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view a = argv[k];
        if (a == "--") break;
        // A --lang with no word after it is passed over here, and the environment decides.
        if (a == "--lang" && k + 1 < argc) return localelanguage(argv[k + 1]);
        if (a.starts_with("--lang=")) return localelanguage(a.substr(7));
    }
    return environmentlanguage();
}

bool askshelp(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view a = argv[k];
        if (a == "--") break;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

void addlanguage(CLI::App& app, std::string& lang) {
    // The catalogs are read only when --lang is given: a run that prints no help reads none.
    const CLI::Validator known(
        [](std::string& code) -> std::string {
            // An empty result accepts the code; any other text is the parser's error, such as "xx
            // not in {de,en}" when the catalogs are de and en.
            const std::vector<std::string> codes = catalogs();
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) return {};
            std::string all;
            for (const std::string& c : codes) all += (all.empty() ? "" : ",") + c;
            return code + " not in {" + all + "}";
        },
        "LANG");
    app.add_option("--lang", lang,
                   "The language of this help, of --check's list and of the tests' lines\n"
                   "({codes}); by default from LC_ALL, LC_MESSAGES or LANG, else en. What other\n"
                   "programs read (the batch's lines, --summary, 'ctrans:' messages) and the\n"
                   "run's own messages and files stay as they are")
        ->type_name("LANG")
        ->check(known);
}

void translatehelp(CLI::App& app, const Catalog& catalog) {
    std::string codes;
    for (const std::string& c : catalogs()) codes += (codes.empty() ? "" : ", ") + c;
    const auto text = [&catalog](const std::string& key, const std::string& english) {
        return catalog.say("help." + key, english);
    };
    app.description(text("about", app.get_description()));
    app.footer(text("footer", app.get_footer()));
    for (CLI::Option* opt : app.get_options()) {
        std::string said = text("option." + opt->get_name(), opt->get_description());
        // Filled in after the lookup, so a translated text may hold {codes} as well. The English
        // text of --lang holds it, so English help needs this step too. 7 is the placeholder's
        // length.
        if (const std::size_t at = said.find("{codes}"); at != std::string::npos)
            said.replace(at, 7, codes);
        opt->description(said);
        // Positionals keep their group; their heading is a formatter label, set below.
        if (!opt->get_positional()) opt->group(text("label.Options", opt->get_group()));
    }
    auto formatter = app.get_formatter();
    // The names of values (FILE, N) stay: the help's columns are counted in bytes.
    for (const char* label : {"Usage", "OPTIONS", "Positionals", "REQUIRED"})
        if (catalog.has(std::string("help.label.") + label))
            formatter->label(label, catalog.say(std::string("help.label.") + label, label));
}
