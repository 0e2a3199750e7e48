// One translation run, as the Work button starts it: the grammar and its reports, pass 1 and
// pass 2 (at the same time, or one after the other on one thread), the assembly text, and the
// reports of pass 2. Knows nothing of the window: what a run tells goes to its host, and what it
// did goes into its record, which the views read.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/filestore.h"
#include "platform/host.h"
#include "platform/textreader.h"
#include "precedence/recognizer.h"
#include "run/record.h"

struct Run {
    // The chosen source: its name, and the text that Open read (pass 1 judges this text).
    std::string srcname;
    platform::TextReader srcfile;
    // Where the files go: `store` when set (memory, for example), else the directory `outdir`.
    std::filesystem::path outdir = ".";
    platform::FileStore* store = nullptr;
    platform::Host* host = nullptr;
    // Both passes and every report on the calling thread, one after the other: the same outputs,
    // for a host without threads.
    bool onethread = false;
    // What the views will read of the record; a sink also told every action of pass 1.
    RecordRequest want;
    TraceSink* trace = nullptr;

    // Pass 1's state stands on cache lines of its own: the passes run at the same time and each
    // writes its registers on every step.
    alignas(64) Pass1 pass1;
    RunRecord record;
};

// The six files of a run, in the order a run that finds no error writes them.
inline constexpr const char* kTabFile = "tab.txt";
inline constexpr const char* kMpFile = "mp.txt";
inline constexpr const char* kTrFile = "tr.txt";
inline constexpr const char* kAsmFile = "asm.asm";
inline constexpr const char* kAllFile = "all.txt";
inline constexpr const char* kTablexFile = "tablex.txt";
inline constexpr std::array<const char*, 6> kRunFiles = {kTabFile, kMpFile,  kTrFile,
                                                         kAsmFile, kAllFile, kTablexFile};

// The run's own boxes: after pass 1 found an error, and at the end of every completed run.
inline constexpr const char* kSyntaxErrorBox = "Sintaksis Error!";
inline constexpr const char* kFinishBox = "Finich!";

// Chooses a source: sets `srcname` and reads it (what the Open button does).
void opensource(Run& r, const std::string& name);

// The whole run. Precondition: a source was opened since the last run; otherwise pass 1's
// first read fails with platform::IoError, which ends the run (the host shows it), as does any
// other failure of a file; the record then says why. Leaves the source closed.
void translaterun(Run& r);

// Output file `name` in the run's output directory.
std::filesystem::path outpath(const Run& r, const char* name);
