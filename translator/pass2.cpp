/*
 * Runs pass 2 over one text: a fresh Pass2 gets its switches and its source, scans and translates,
 * and is then emptied into the result.
 */
#include "translator/pass2.h"

#include <optional>
#include <utility>

#include "lexer/state.h"
#include "translator/program.h"
#include "translator/warnings.h"

SecondPass secondpass(std::shared_ptr<const std::string> text, const std::string& name,
                      bool withlines, bool withstreams) {
    Pass2 p;
    p.slide = !withstreams && !withlines;
    std::optional<StreamLines> lines;
    if (withlines) lines.emplace();
    p.lines = lines ? &*lines : nullptr;
    p.noting = withlines;
    p.srcfile.assign(name);
    const std::size_t size = text->size();
    p.srcfile.reset_from(std::move(text));
    reservefor(p, size);
    startscan(p);
    translate(p);
    p.srcfile.close();
    SecondPass out;
    out.messages = std::move(p.messages);
    // Computed before finished takes p by move, because the warnings read the state's lexemes, its
    // table 3 and the calls and definitions it noted.
    std::vector<Warning> warnings = programwarnings(p);
    std::vector<ErrorNote> notes = std::move(p.notes);
    out.translation = finished(std::move(p), std::move(lines));
    out.translation.warnings = std::move(warnings);
    out.translation.notes = std::move(notes);
    return out;
}
