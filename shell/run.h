// One translation run, as the Work button starts it: the grammar and its reports, pass 1 and
// pass 2 at the same time, the assembly text, and the reports of pass 2. Knows nothing of the
// window: what a run tells goes to its host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "grammar/grammar.h"
#include "lexer/state.h"
#include "platform/host.h"
#include "platform/textreader.h"
#include "precedence/recognizer.h"

struct Run {
    // The chosen source: its name, and the text that Open read (pass 1 judges this text).
    std::string srcname;
    platform::TextReader srcfile;
    std::filesystem::path outdir = ".";
    platform::Host* host = nullptr;
    // The outcome: the log lines given, and whether either pass found an error.
    std::int32_t msgline = 0;
    std::int32_t errflag = 0;

    Grammar grammar;
    // The passes run at the same time, each writing its own registers on every step: they stand
    // on cache lines of their own, or each would slow the other down.
    alignas(64) Pass1 pass1;
    alignas(64) Pass2 pass2;

    // The stage record, when a view asks for it (else null): pass 1's actions go to `trace`,
    // the source lines of pass 2's entries and of asm.asm's lines to `lines`.
    TraceSink* trace = nullptr;
    LineTable* lines = nullptr;
    // The text both passes judged, kept for the views.
    std::shared_ptr<const std::string> text;
};

// The run's own boxes: after pass 1 found an error, and at the end of every completed run.
inline constexpr const char* kSyntaxErrorBox = "Sintaksis Error!";
inline constexpr const char* kFinishBox = "Finich!";

// Chooses a source: sets `srcname` and reads it (what the Open button does).
void opensource(Run& r, const std::string& name);

// The whole run. Precondition: a source was opened since the last run; otherwise pass 1's
// first read fails with platform::IoError, which ends the run (the host shows it), as does any
// other failure of a file. Leaves the source closed.
void translaterun(Run& r);

// Output file `name` in the run's output directory.
std::filesystem::path outpath(const Run& r, const char* name);
