// ctrans [-C DIR] SOURCE: one translation run of SOURCE, as if the window had opened it and
// Work had been pressed. Boxes and log lines go to standard error in UTF-8, in their order.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "native/build.h"
#include "platform/encoding.h"
#include "platform/host.h"
#include "shell/run.h"
#include "shell/version.h"

namespace {

class StderrHost : public platform::Host {
  public:
    void logline(int, const std::string& text) override { put(platform::cp1251_to_utf8(text)); }
    void messagebox(const std::string& text) override {
        if (text != "Finich!") put(platform::cp1251_to_utf8(text));
    }
    void showfile(const std::filesystem::path&) override {}
    void letgo(std::vector<std::filesystem::path> oldfiles) override {
        for (auto& f : oldfiles) old_.push_back(std::move(f));
    }
    const std::vector<std::filesystem::path>& old() const { return old_; }

    // Collected and written in large pieces: a long log must not cost a system call a line.
    ~StderrHost() override { flush(); }
    void flush() {
        std::fwrite(buf_.data(), 1, buf_.size(), stderr);
        std::fflush(stderr);
        buf_.clear();
    }

  private:
    void put(const std::string& line) {
        buf_.append(line);
        buf_.push_back('\n');
        if (buf_.size() >= (1 << 16)) flush();
    }
    std::string buf_;
    std::vector<std::filesystem::path> old_;
};

// The files a run replaced are freed by a short-lived process of its own, so that the command
// ends as soon as every new file is in place; it holds none of our standard streams open.
void freeinbackground(const std::vector<std::filesystem::path>& old) {
    if (old.empty()) return;
    pid_t pid = ::fork();
    if (pid == 0) {
        for (int fd = 0; fd < 3; ++fd) ::close(fd);
        for (const auto& f : old) ::unlink(f.c_str());
        ::_exit(0);
    }
    if (pid < 0) platform::removeall(old);
}

int fail(const std::string& sentence) {
    std::cerr << "ctrans: " << sentence << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Translates a source of the teaching language into x86 assembly text, writing the\n"
        "report of every pass: tab.txt, mp.txt, tr.txt, all.txt, tablex.txt and asm.asm.",
        "ctrans"};
    std::string source;
    std::string dir = ".";
    app.add_option("-C,--directory", dir,
                   "Directory the report files and asm.asm go to (must exist)")
        ->capture_default_str();
    app.add_option("SOURCE", source, "Source file to translate")->required();
    native::Request native;
    app.add_flag("--native", native.build, "Also make DIR/prog.s and the program DIR/prog");
    app.add_flag("--run", native.run, "As --native, then run DIR/prog; exit with its status");
    app.set_version_flag("--version", std::string("ctrans ") + kVersion);
    app.footer(
        "Exit status: 0 translated without error, 1 the source has errors, 2 usage or file error.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "ctrans: " << e.what() << "\nRun 'ctrans --help' for more information.\n";
        return 2;
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return fail("output directory '" + dir + "' does not exist or is not a directory");

    StderrHost host;
    State state;
    state.host = &host;
    state.outdir = dir;
    formreset(state);
    try {
        opensource(state, source);
        Button3Click(state);
    } catch (const platform::IoError& e) {
        host.flush();
        return fail("'" + e.file() + "': " + e.reason());
    }
    host.flush();
    std::fflush(stdout);
    freeinbackground(host.old());
    if (state.errflag == 0 && native.wanted()) std::_Exit(native::buildandrun(state, native, dir));
    // Everything is written and in place: ending here spares freeing the tables of a large
    // source one by one.
    std::_Exit(state.errflag == 0 ? 0 : 1);
}
