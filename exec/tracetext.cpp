// The --exec-trace text of an execution record; the format is described in tracetext.h.
#include "exec/tracetext.h"

#include <string>

namespace exec {

namespace {

// The size is checked only after a whole row, so a piece may run past it by the rest of that row.
constexpr std::size_t kPiece = 65536;

// Appends the bytes so that no tab or line end inside a name or an output can split a row.
void escaped(std::string& text, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        // Unsigned, so a byte above 127 gives table positions 0 to 15 even where char is signed:
        // 200 becomes "\xC8".
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                if (c < 32 || c > 126) {
                    text += "\\x";
                    text += kHex[c >> 4];
                    text += kHex[c & 15];
                } else {
                    text += ch;
                }
        }
    }
}

}  // namespace

// Rows gather in one buffer that is cleared and reused, so the view given to `out` holds only
// during that call. Even a record with no steps gives one piece: header and closing lines.
void writetrace(const native::Input& in, const Record& record, const Outcome& outcome,
                const std::function<void(std::string_view)>& out) {
    std::string text(kTraceHeader);
    for (const StepRecord& s : record.steps) {
        text += std::to_string(s.step);
        text += '\t';
        text += std::to_string(s.entry);
        text += '\t';
        if (s.line > 0) text += std::to_string(s.line);
        text += '\t';
        text += std::to_string(s.depth);
        text += '\t';
        if (s.variable >= 0) {
            // An index past table 3 leaves the name empty, but the values are still written.
            if (static_cast<std::size_t>(s.variable) < in.tab3.size())
                escaped(text, in.tab3[static_cast<std::size_t>(s.variable)].name);
            text += '\t';
            text += std::to_string(s.oldvalue);
            text += '\t';
            text += std::to_string(s.newvalue);
        } else {
            // Two tabs part three empty cells, keeping the output in the eighth column.
            text += "\t\t";
        }
        text += '\t';
        // The sum is made in size_t, so two large 32-bit values do not wrap where it is 64 bits
        // wide; a range outside the output leaves the cell empty.
        if (s.outlength > 0 && std::size_t{s.outbegin} + s.outlength <= record.output.size())
            escaped(text, std::string_view(record.output).substr(s.outbegin, s.outlength));
        text += '\n';
        if (text.size() >= kPiece) {
            out(text);
            text.clear();
        }
    }
    text += "# recorded " + std::to_string(record.steps.size()) + " of " +
            std::to_string(record.total) + " steps\n# end: ";
    switch (outcome.ending) {
        case Ending::finished:
            text += "finished, exit status " + std::to_string(outcome.status);
            break;
        case Ending::runtimeerror:
            text += outcome.message + ", exit status " + std::to_string(outcome.status);
            break;
        case Ending::stepbound:
            text += "step bound reached after " + std::to_string(outcome.steps) + " steps";
            break;
        case Ending::refused:
            text += "refused: ";
            // Escaped, so that the sentence stays on its one comment line.
            escaped(text, outcome.message);
            text += ", exit status " + std::to_string(outcome.status);
            break;
    }
    text += '\n';
    out(text);
}

}  // namespace exec
