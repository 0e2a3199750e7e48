// What a whole run must give, made from the stages one after another over a text in memory:
// pass 1, pass 2, the writer and the reports, with the messages in the plain order (pass 1's,
// its box, pass 2's, "Finich!") told to a recording host, and the output files as texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codegen/asmwriter.h"
#include "grammar/matrix.h"
#include "grammar/sets.h"
#include "grammar/triples.h"
#include "platform/textwriter.h"
#include "precedence/recognizer.h"
#include "run/reports.h"
#include "tests/support.h"
#include "translator/program.h"

namespace testing_support {

struct Expected {
    std::int32_t errflag = 0, msgline = 0;
    platform::RecordingHost host;
    // The output directory after the run, by file name.
    std::map<std::string, std::string> files;
};

inline void tellhost(Expected& e, const Scan& s) {
    for (const Message& m : s.messages) {
        if (m.box)
            e.host.messagebox(m.text);
        else
            e.host.logline(e.msgline++, m.text);
    }
}

// asm.asm written as the run writes it: into a file opened for it, closed after the writer.
inline void writeasm(const Pass2& p, const std::filesystem::path& file) {
    platform::TextWriter out;
    out.assign(file);
    out.rewrite();
    genasm(snapshot(p), out);
    EXPECT_TRUE(out.isopen());  // the writer closes nothing
    out.close();
}

// The text of asm.asm for `p`, written in a scratch directory.
inline std::string asmtext(const Pass2& p) {
    ScratchDir dir;
    writeasm(p, dir / "asm.asm");
    return readfile(dir / "asm.asm");
}

// `oldlog`: the log before the run; `earlier`: output files already in the directory.
inline std::unique_ptr<Expected> stagebystage(
    const std::string& text, const std::vector<std::string>& oldlog = {},
    const std::map<std::string, std::string>& earlier = {}) {
    auto e = std::make_unique<Expected>();
    e->host.log = oldlog;
    e->files = earlier;
    const Grammar& g = builtgrammar();
    Pass1 p1;
    startsource(p1, text);
    precparse(p1, g);
    auto p2 = std::make_unique<Pass2>();
    startsource(*p2, text);
    translate(*p2);
    e->errflag = p1.errflag != 0 || p2->errflag != 0 ? 1 : 0;
    tellhost(*e, p1);
    if (p1.errflag != 0) e->host.messagebox("Sintaksis Error!");
    tellhost(*e, *p2);
    e->files["tab.txt"] = rendertab(g);
    e->files["mp.txt"] = rendermp(g);
    e->files["tr.txt"] = rendertr(g);
    e->files["all.txt"] = renderall(snapshot(*p2));
    e->files["tablex.txt"] = rendertablex(snapshot(*p2));
    if (e->errflag == 0) {
        e->files["asm.asm"] = asmtext(*p2);
        e->host.showfile("asm.asm");
    }
    e->host.finishbox("Finich!");
    return e;
}

}  // namespace testing_support
