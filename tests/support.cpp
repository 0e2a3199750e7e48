#include "tests/support.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "shell/run.h"

namespace testing_support {

void startsource(State& s, const std::string& text) {
    formreset(s);
    s.srcfile.assign("memory.cpp");
    s.srcfile.reset_from(std::make_shared<const std::string>(text));
    s.ch = 13;
    s.lex = 1;
}

ScratchDir::ScratchDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("ctrans-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<RunResult> runsource(const std::string& text, const std::filesystem::path& dir) {
    auto r = std::make_unique<RunResult>();
    auto src = dir / "source.cpp";
    writebytes(src, text);
    r->state.host = &r->host;
    r->state.outdir = dir;
    formreset(r->state);
    opensource(r->state, src.string());
    Button3Click(r->state);
    return r;
}

std::string readfile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writebytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::filesystem::path sourcetree(const std::string& relative) {
    return std::filesystem::path(CTRANS_SOURCE_DIR) / relative;
}

std::vector<std::string> crlflines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace testing_support
