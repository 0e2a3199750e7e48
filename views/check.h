// Hand-made files checked against a run: a student's tab.txt, mp.txt, tr.txt, all.txt,
// tablex.txt or pass-1 trace, compared with what the run made, row by row and cell by cell, each
// difference with where it is, what was written, what is right and why (from the record).
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "run/record.h"

enum class HandKind : std::uint8_t { tab, mp, tr, all, tablex, trace };

struct HandName {
    HandKind kind;
    const char* name;
};
// The files a check looks for, in the order it reports them.
inline constexpr std::array<HandName, 6> kHandFiles = {{{HandKind::tab, "tab.txt"},
                                                        {HandKind::mp, "mp.txt"},
                                                        {HandKind::tr, "tr.txt"},
                                                        {HandKind::all, "all.txt"},
                                                        {HandKind::tablex, "tablex.txt"},
                                                        {HandKind::trace, "trace.txt"}}};

// A hand-made file as it was found: its text, or why it could not be read.
struct HandText {
    HandKind kind = HandKind::tab;
    std::optional<std::string> text;
    std::string error;
};

// A sentence of the check: a catalog key and its parameters (the page words it; standard error
// has a short form of its own).
struct Said {
    std::string key;
    nlohmann::json params = nlohmann::json::object();
};

enum class DiffKind : std::uint8_t {
    changed,  // a cell (or a heading) written otherwise
    missing,  // a row or a set's member the hand-made file lacks
    extra,    // a row or a member it has and the run's file has not
    moved,    // a set's member written at another place in its set
};

struct Difference {
    DiffKind kind = DiffKind::changed;
    // Where, in the run's file's terms: the section ("LU", "RU", "LTR", "RTR", "1".."4"; empty in
    // a file of one), the row (mp: the row's matrix index; tab: the nonterminal's; tr: the
    // triple's number from 1; all: the entry number; tablex: the row; trace: the step; -1: the
    // heading, or an extra row), the column (mp: matrix index; tab: the member's place from 1;
    // tr, all, tablex, trace: the field from 0; -1: the whole row), and the line of the hand-made
    // file (0: none, for what it lacks).
    std::string section;
    std::int32_t row = -1, column = -1, line = 0;
    std::string written, right;
    Said where;             // the place in words
    std::vector<Said> why;  // why the right value is right (or the written one wrong)
};

struct FileCheck {
    HandKind kind = HandKind::tab;
    enum class Status : std::uint8_t { agrees, differs, unreadable } status = Status::agrees;
    std::string error;     // unreadable: why
    std::size_t rows = 0;  // the rows of the run's file compared
    std::vector<Difference> differences;
};

struct CheckResult {
    std::string dir;               // where the hand-made files were found
    std::vector<FileCheck> files;  // in the order of kHandFiles
    // 0: every file agrees, 1: some differ, 2: some could not be read.
    int status() const;
    std::size_t differences() const;
};

// What a check needs recorded of the run: the lines of every entry, and pass 1's actions when a
// trace is checked (`trace`).
RecordRequest checkrequest(RecordRequest want, bool trace = true);

// The hand-made files compared with the run's.
CheckResult checkhand(const RunRecord& record, const std::vector<HandText>& given);

const char* handname(HandKind k);
const char* diffname(DiffKind k);
const char* statusname(FileCheck::Status s);
