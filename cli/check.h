// ctrans --check DIR SOURCE: the hand-made files in DIR (tab.txt, mp.txt, tr.txt, all.txt,
// tablex.txt, trace.txt) compared with a run of SOURCE made in memory; the differences to
// standard error, and, when asked, to a page (--html) and as counts (--summary).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct CheckCommand {
    std::string dir;  // empty: no check asked
    std::string html, summary;
    std::size_t htmllimit = 0;
};

// Adds --check DIR to the command's options.
void addcheckoption(CLI::App& app, std::string& dir);

// The check, once the options are parsed (any but --check, --html, --html-limit, --summary and
// one SOURCE refused); gives the exit status: 0 all agree, 1 some differ, 2 a file error.
int runcheck(const CLI::App& app, const CheckCommand& c, const std::vector<std::string>& sources);
