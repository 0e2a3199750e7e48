// The language of ctrans's own texts for a person (--help): --lang CODE, else the first of LC_ALL,
// LC_MESSAGES and LANG that is set, as the C library reads them; English where the language has
// no catalog. The English texts are the program's own; another language's catalog holds each as
// "help.KEY" (help.about, help.footer, help.option.NAME for an option named NAME, help.label.L
// for the parser's label L).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "views/catalog.h"

// The language asked for by `argv` (--lang CODE or --lang=CODE before "--") or else by the
// environment; "en" when neither names a language with a catalog. An unknown --lang is left to
// the option's own check.
std::string helplanguage(int argc, char** argv);

// Whether `argv` asks for the help (-h or --help before "--").
bool askshelp(int argc, char** argv);

// Adds --lang to `app`, checked against the catalogs.
void addlanguage(CLI::App& app, std::string& lang);

// Puts the texts of `catalog` in place of the English ones it has, in the help of `app`.
void translatehelp(CLI::App& app, const Catalog& catalog);
