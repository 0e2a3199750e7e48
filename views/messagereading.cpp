/*
 * Turns a message's text into a catalog key with named numbers by comparing it with a fixed table
 * of patterns. readmessage tries the forms in table order and takes the first that covers the
 * whole text; writereading appends that result to a JSON object its caller has open, or leaves the
 * object as it was.
 */
#include "views/messagereading.h"

#include <charconv>
#include <string>

#include "native/runtime.h"

namespace {

// Each form a message of the run takes: its words with '#' where a number stands, and the
// numbers' names in order.
struct Form {
    std::string pattern;
    std::string_view key;
    // At least one name for each '#' in the pattern: readmessage takes names by the place of the
    // number, without a bounds check.
    std::vector<std::string_view> names;
};

// A runtime error's message ("runtime error in line N: WHAT"), as the program and the
// interpreter give it.
std::string runtimeform(std::string_view what) {
    return std::string(native::kErrorHead) + "#: " + std::string(what);
}

// Built at the first call and shared afterwards; the language makes that first initialization safe
// when several threads reach it together.
const std::vector<Form>& forms() {
    static const std::vector<Form> all = {
        {"Error1", "message.Error1", {}},
        {"Error2", "message.Error2", {}},
        {"Error3", "message.Error3", {}},
        {"Error4", "message.Error4", {}},
        {"Ne sovpadaut lexsemi lex=# \xE8 lx=# v stroke nst=#",
         "message.mismatch",
         {"lex", "lx", "line"}},
        {"Oshibka sintaksisa v stroke nst=#. Lexsema lex=#", "message.syntax", {"line", "lex"}},
        {"stat nst=#", "message.statement", {"line"}},
        {"Nedopustimiy vyzov funkcii v stroke nst=#", "message.call", {"line"}},
        {"Slishkom glubokaya vlozhennost v stroke nst=#", "message.nesting", {"line"}},
        {"Nedopustimiy simvol v stroke #", "message.badchar", {"line"}},
        {"Sintaksis Error!", "message.syntaxbox", {}},
        {"Finich!", "message.finish", {}},
        {runtimeform(native::kDivisionByZero), "message.runtime.division", {"line"}},
        {runtimeform(native::kNoInteger), "message.runtime.scan", {"line"}},
        {runtimeform(native::kTooDeep), "message.runtime.depth", {"line"}},
    };
    return all;
}

// The numbers of `text` where it has the form `pattern`, else none.
std::optional<std::vector<long long>> match(std::string_view pattern, std::string_view text) {
    std::vector<long long> numbers;
    std::size_t t = 0;
    for (const char c : pattern) {
        if (c != '#') {
            if (t >= text.size() || text[t] != c) return std::nullopt;
            ++t;
            continue;
        }
        long long n = 0;
        // Takes as many digits as follow, with a minus sign but no plus or blanks before them. No
        // digits, or a number too large for long long, means no match. For "stat nst=12" the
        // number starts at 9, and t becomes 11, the end of the text.
        const auto [end, ec] = std::from_chars(text.data() + t, text.data() + text.size(), n);
        if (ec != std::errc()) return std::nullopt;
        t = static_cast<std::size_t>(end - text.data());
        numbers.push_back(n);
    }
    // Text left over after the pattern rules the form out, so "Error12" is not read as "Error1".
    if (t != text.size()) return std::nullopt;
    return numbers;
}

}  // namespace

std::optional<MessageReading> readmessage(std::string_view text) {
    for (const Form& f : forms()) {
        const auto numbers = match(f.pattern, text);
        if (!numbers) continue;
        MessageReading r{std::string(f.key), {}};
        for (std::size_t i = 0; i < numbers->size(); ++i)
            r.numbers.emplace_back(std::string(f.names[i]), (*numbers)[i]);
        return r;
    }
    return std::nullopt;
}

void writereading(TextOut& o, std::string_view text) {
    const auto r = readmessage(text);
    if (!r) return;
    // The comma comes first, so the caller must already have written a member of the same object.
    o.raw(",\"reading\":{\"key\":").str(r->key);
    for (const auto& [name, n] : r->numbers) o.ch(',').key(name).num(n);
    o.ch('}');
}
