// gensource --lines N [--seed S] [--vardiv P] --out PROG.cpp [--twin PROG.c] [--lua-twin
// PROG.lua]: writes a benchmark program of about N lines in the translator's language and, when
// asked, its C twin and its Lua twin.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/generator.h"

namespace {

int usage() {
    std::fputs(
        "usage: gensource --lines N [--seed S] [--vardiv P] --out PROG.cpp [--twin PROG.c]\n"
        "                 [--lua-twin PROG.lua]\n"
        "Writes a valid program of about N lines (deterministic for the seed, default 1)\n"
        "and, with --twin, the same program as C for tcc and gcc; with --lua-twin, its\n"
        "statements as Lua for luac. P percent of the divisors may be variables (default 100).\n",
        stderr);
    return 2;
}

// Accepts plain decimal text only: "12x" fails because the parse stops at the x, and a leading
// minus is refused up front because strtoull would wrap it to a huge unsigned value. A null text,
// which main passes when the option is the last argument, also fails. `value` may be overwritten
// even when the result is false.
bool parsenumber(const char* text, std::uint64_t& value) {
    if (!text || !*text || *text == '-') return false;
    // strtoull reports overflow through errno and never clears it, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

bool writefile(const std::string& name, const std::string& text) {
    // Binary mode keeps the CR LF ends of the source and the LF ends of the twins as generated.
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "gensource: '%s': %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write; buffered bytes may
    // fail only here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "gensource: '%s': write failed\n", name.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t lines = 0, seed = 1, vardiv = 100;
    std::string out, twin, lua;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // A number that does not parse falls through the whole chain to usage().
        if (arg == "--lines" && parsenumber(value, lines)) {
            ++i;
        } else if (arg == "--seed" && parsenumber(value, seed)) {
            ++i;
        } else if (arg == "--vardiv" && parsenumber(value, vardiv) && vardiv <= 100) {
            ++i;
        } else if (arg == "--out" && value) {
            out = argv[++i];
        } else if (arg == "--twin" && value) {
            twin = argv[++i];
        } else if (arg == "--lua-twin" && value) {
            lua = argv[++i];
        } else {
            return usage();
        }
    }
    // Zero also means that --lines was not given.
    if (lines == 0 || lines > 100'000'000 || out.empty()) return usage();
    benchgen::Program p =
        benchgen::generate(static_cast<std::int64_t>(lines), seed, static_cast<int>(vardiv));
    if (!writefile(out, p.source)) return 1;
    if (!twin.empty() && !writefile(twin, p.twin)) return 1;
    if (!lua.empty() && !writefile(lua, p.lua)) return 1;
    return 0;
}
