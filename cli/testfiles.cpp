/*
 * Reads a directory of tests into memory and tells which files they came from. testnames lists the
 * names, readtests loads each one's input, expected output and optional status, with readstatus
 * checking the last, and testpaths later rebuilds the same paths from the cases. A problem these
 * checks detect is thrown as platform::IoError with the directory or file it concerns.
 */
#include "cli/testfiles.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/filestore.h"
#include "platform/ioerror.h"

namespace {

namespace fs = std::filesystem;

// The names NAME of DIR's regular files NAME.in, sorted.
std::vector<std::string> testnames(const std::string& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) throw platform::IoError(dir, "cannot read the tests: " + ec.message());
    std::vector<std::string> names;
    for (const fs::directory_entry& e : it) {
        const fs::path& p = e.path();
        // A file named just ".in" has an empty extension for std::filesystem and is no test; an
        // entry whose type cannot be read is passed over.
        if (p.extension() == ".in" && p.stem() != "" && e.is_regular_file(ec))
            names.push_back(p.stem().string());
    }
    if (names.empty()) throw platform::IoError(dir, "no tests in it (no NAME.in)");
    // Directory order is unspecified, so sorting keeps the order of the tests the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// An exit status as a file holds it: a number 0..255, blanks and line ends around it.
int readstatus(const std::string& file, const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t\r\n");
    const std::size_t to = text.find_last_not_of(" \t\r\n");
    int status = -1;
    if (from != std::string::npos) {
        // The number must reach the last non-blank character: "7" with blanks around it gives 7,
        // while "3x" and "3 4" stop early and become -1. Blank text keeps the -1 set above, and
        // 256 fails the range check.
        const char* end = text.data() + to + 1;
        auto [at, ec] = std::from_chars(text.data() + from, end, status);
        if (ec != std::errc() || at != end) status = -1;
    }
    if (status < 0 || status > 255)
        throw platform::IoError(file, "not an exit status (a number from 0 to 255)");
    return status;
}

}  // namespace

std::shared_ptr<const std::vector<exec::TestCase>> readtests(const std::string& dir) {
    platform::DiskStore disk(".");
    auto cases = std::make_shared<std::vector<exec::TestCase>>();
    for (const std::string& name : testnames(dir)) {
        const fs::path base = fs::path(dir) / name;
        const std::string in = base.string() + ".in", out = base.string() + ".out",
                          status = base.string() + ".status";
        std::error_code ec;
        if (!fs::exists(out, ec))
            throw platform::IoError(out, "missing: every NAME.in needs its NAME.out");
        exec::TestCase test;
        test.name = name;
        test.input = *disk.read(in);
        test.expected = *disk.read(out);
        // Without the file, status stays unset, which testpaths takes to mean there is no .status
        // path to list.
        if (fs::exists(status, ec)) test.status = readstatus(status, *disk.read(status));
        cases->push_back(std::move(test));
    }
    return cases;
}

// The cases hold names without a directory, so `dir` must be the one given to readtests.
std::vector<std::string> testpaths(const std::string& dir,
                                   const std::vector<exec::TestCase>& cases) {
    std::vector<std::string> paths;
    for (const exec::TestCase& test : cases) {
        const std::string base = (fs::path(dir) / test.name).string();
        paths.push_back(base + ".in");
        paths.push_back(base + ".out");
        if (test.status) paths.push_back(base + ".status");
    }
    return paths;
}
