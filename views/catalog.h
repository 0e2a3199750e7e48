// The catalogs of the texts a person reads, one per language (report/lang/CODE.json, put into the
// program at build time, the same files the pages speak from): a language is added by adding its
// file. A text is found by key; a key a catalog lacks is the caller's own (English) text.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Catalog {
  public:
    // The catalog of language `code`; an unknown code gives an empty one.
    explicit Catalog(std::string_view code);
    const std::string& language() const { return code_; }
    // The text of `key`, or `fallback` where this catalog has none.
    std::string say(std::string_view key, std::string_view fallback) const;
    // The text of `key` (the English one where this catalog has none) with each {NAME} of
    // `params` filled in.
    std::string say(
        std::string_view key,
        std::initializer_list<std::pair<std::string_view, std::string_view>> params) const;
    bool has(std::string_view key) const;

  private:
    std::string code_;
    std::map<std::string, std::string, std::less<>> texts_;
};

// The codes of the languages that have a catalog, in order ("en", "ru").
std::vector<std::string> catalogs();

// The language a locale name asks for ("ru_RU.UTF-8" -> "ru"), when it has a catalog; else
// empty ("C", "POSIX", an empty name or a language without one).
std::string localelanguage(std::string_view locale);

// The language the environment asks for, as setlocale reads it: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, when its language has a catalog; else "en".
std::string environmentlanguage();
