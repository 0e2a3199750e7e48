// Shared test helpers: a state over a source held in memory, whole runs in a scratch directory,
// and file reading.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grammar/grammar.h"
#include "lexer/state.h"
#include "platform/filestore.h"
#include "platform/host.h"
#include "run/run.h"

namespace testing_support {

// A pass whose source is `text`, with the scanner in its start state (ch 13, lex 1); pass 2's
// tables are reset too.
void startsource(Scan& s, const std::string& text);
void startsource(Pass2& s, const std::string& text);
// The grammar's tables as a run builds them, built once.
const Grammar& builtgrammar();
// A pass's log lines and boxes as the host would get them.
std::vector<std::string> loglines(const Scan& s);
std::vector<std::string> boxes(const Scan& s);

// A fresh scratch directory, removed when the object goes.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A whole run of `text` (written as source.cpp in `dir`), outputs into `dir`.
struct RunResult {
    Run run;
    platform::RecordingHost host;
};
std::unique_ptr<RunResult> runsource(const std::string& text, const std::filesystem::path& dir);

// A whole run of `text` in memory, on one thread, with the record asked for.
struct MemoryRun {
    platform::MemoryStore store;
    Run run;
    platform::RecordingHost host;
};
std::unique_ptr<MemoryRun> runinmemory(const std::string& text, RecordRequest want = {},
                                       bool onethread = true);

std::string readfile(const std::filesystem::path& file);
void writebytes(const std::filesystem::path& file, const std::string& bytes);
// The names in a directory, hidden ones too.
std::set<std::string> filesin(const std::filesystem::path& dir);
// A file of the source tree (examples, golden files).
std::filesystem::path sourcetree(const std::string& relative);
// The text of examples/worked_example.cpp.
std::string workedsource();
// The command line, run in a child process with standard input empty.
struct CliOutcome {
    int status = -1;  // exit status, -1 when killed by a signal
    std::string out, err;
    long maxrss_kb = 0;  // the child's peak resident set
};
// `wrapper` (for example a setpriv command) goes before the program when not empty.
CliOutcome runcli(const ScratchDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& wrapper = {});
// The same with standard output on the open descriptor `stdoutfd` (a device, a pipe) instead.
CliOutcome runcliwithstdout(const ScratchDir& dir, const std::vector<std::string>& args,
                            int stdoutfd);

// The examples that run to an end, with an input and what they print.
struct ExampleRun {
    const char* file;
    const char* input;
    const char* output;
};
inline constexpr ExampleRun kExampleRuns[] = {
    {"factorial.cpp", "", "3628800\n"},
    {"gcd.cpp", "", "21\n"},
    {"sum.cpp", "4\n10 20\t-5\r\n+7", "32\n"},
    {"awkward_names.cpp", "", "14\n42\n49\n"},
    {"overview.cpp", "20", "41\n"},
};

// Programs for tests of a program: reads two numbers, prints their sum on line 6, then their
// quotient on line 7; and one that counts up for ever.
inline constexpr const char* kSumQuotient =
    "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nscan b ;\nprint ( a + b ) ;\n"
    "print ( a / b ) ;\n}\n";
inline constexpr const char* kForever =
    "#\nint f ( int n ) {\nn = n + 1 ;\nn = f ( n ) ;\nreturn ( n ) ;\n}\n"
    "void main ( ) { int n ;\nn = f ( n ) ; }\n";

// A shell command with `input` as its standard input, run in `dir`.
CliOutcome shell(const ScratchDir& dir, const std::string& command, const std::string& input = "");

// Lines of a CR LF text, without their line ends.
std::vector<std::string> crlflines(const std::string& text);

}  // namespace testing_support
