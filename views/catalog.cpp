/*
 * Parses the built-in JSON once, copies one language's strings into each Catalog, and works out
 * from locale names which language to use. A lookup that finds no text falls back to the caller's
 * own or to the English one, so a missing key still gives something to show.
 */
#include "views/catalog.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

extern const std::string_view kCatalogs[];  // {"en": {...}, "ru": {...}}, put in at build time

namespace {

const nlohmann::json& all() {
    static const nlohmann::json parsed = nlohmann::json::parse(kCatalogs[0]);
    return parsed;
}

}  // namespace

Catalog::Catalog(std::string_view code) : code_(code) {
    const auto it = all().find(code_);
    if (it == all().end() || !it->is_object()) return;
    for (const auto& [key, text] : it->items())
        if (text.is_string()) texts_.emplace(key, text.get<std::string>());
}

std::string Catalog::say(std::string_view key, std::string_view fallback) const {
    const auto it = texts_.find(key);
    return std::string(it == texts_.end() ? fallback : std::string_view(it->second));
}

std::string Catalog::say(
    std::string_view key,
    std::initializer_list<std::pair<std::string_view, std::string_view>> params) const {
    // Built on the first call and kept. A key that neither catalog has comes out as itself in
    // brackets: a.b gives [a.b].
    static const Catalog english("en");
    // Marks built by append: gcc 12 warns falsely (-Wrestrict) on "[" + std::string(...) here.
    std::string text =
        has(key) ? say(key, "") : english.say(key, std::string("[").append(key).append("]"));
    for (const auto& [name, value] : params) {
        const std::string mark = std::string("{").append(name).append("}");
        // The search goes on behind the inserted value, so a value that contains its own mark does
        // not loop for ever; a later parameter's mark inside it is still filled in.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

bool Catalog::has(std::string_view key) const {
    return texts_.find(key) != texts_.end();
}

std::vector<std::string> catalogs() {
    std::vector<std::string> codes;
    for (const auto& [code, table] : all().items()) codes.push_back(code);
    return codes;
}

std::string localelanguage(std::string_view locale) {
    const std::string code(locale.substr(0, locale.find_first_of("_.@-")));
    for (const std::string& c : catalogs())
        if (c == code) return c;
    return {};
}

std::string environmentlanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            // The first variable with a value decides: LC_ALL=C gives en even when LANG is
            // ru_RU.UTF-8.
            const std::string code = localelanguage(value);
            return code.empty() ? "en" : code;
        }
    }
    return "en";
}
