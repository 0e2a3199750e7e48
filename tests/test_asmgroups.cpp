// The page data's groups of asm.asm's lines against the record: each group is the run of lines
// one template wrote for one entry, with the shape that template gives, on a table of sources.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "support.h"
#include "views/asmgroups.h"
#include "views/listing.h"
#include "views/page.h"

using namespace testing_support;
using json = nlohmann::json;

namespace {

json pagedata(const RunRecord& r, std::size_t limit) {
    const std::string page = renderpage(r, limit);
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    const std::size_t from = page.find(open) + open.size();
    return json::parse(page.substr(from, page.find("</script>", from) - from));
}

std::string nameof(const Translation& t, lexref e) {
    if (e.table == 4) return std::to_string(t.tab4[static_cast<std::size_t>(e.index)]);
    const idd id = t.tab3[static_cast<std::size_t>(e.index)];
    return std::string(id.name.data(), id.name.size());
}

bool startswith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

// The lines `lines` a group of template `form` wrote for entry `at` have that template's shape.
void checkshape(const Translation& t, const std::string& form, std::int32_t at,
                const std::vector<std::string>& lines, const std::string& what) {
    const auto row = [&](std::int32_t pos) {
        const lexref e = t.postfix.at(static_cast<std::size_t>(pos));
        return e.table == 2 ? e.index : -1;
    };
    const std::size_t n = lines.size();
    if (form == "head") {
        EXPECT_EQ(lines.front(), ".386") << what;
        EXPECT_EQ(n, 4u) << what;
    } else if (form == "data") {
        ASSERT_EQ(n, 1u) << what;
        EXPECT_EQ(lines[0], nameof(t, {3, at}) + " db   0") << what;
    } else if (form == "label") {
        ASSERT_EQ(n, 1u) << what;
        std::string label(1, 'a');
        label.append(std::to_string(at + 1)).push_back(':');
        EXPECT_EQ(lines[0], label) << what;
    } else if (form == "triad") {
        // The temporary, "=", an operand, an operator, an operand; the last line stores it.
        ASSERT_EQ(n, 4u) << what;
        EXPECT_EQ(t.postfix.at(static_cast<std::size_t>(at)).table, 3) << what;
        EXPECT_EQ(row(at + 1), ROW_PRI) << what;
        const std::int32_t op = row(at + 3);
        EXPECT_TRUE(op >= ROW_PLU && op <= ROW_DLV) << what;
        EXPECT_TRUE(startswith(lines[3], "mov " + nameof(t, t.postfix[at]) + ",  ")) << what;
    } else if (form == "tail") {
        EXPECT_EQ(lines.back(), "end start") << what;
        EXPECT_EQ(n, 3u) << what;
    } else {
        struct Shape {
            const char* form;
            std::int32_t row;
            std::size_t least, most;
            const char* first;  // how the group's first line begins
        };
        static const Shape shapes[] = {
            {"assign", ROW_PRI, 2, 2, "mov al, "},
            {"jump", ROW_JUMP, 1, 1, "j"},
            {"scan", ROW_SCAN, 6, 6, "mov AH,3Fh"},
            {"ret", ROW_RET, 1, 1, "mov dl,"},
            {"compare", ROW_IF, 3, 3, "mov bl,"},
            {"print", ROW_PRINT, 3, 3, "mov ah,9"},
            {"fun", ROW_FUN, 1, 5, ""},
            {"call", ROW_PER, 1, 5, ""},
            {"funend", ROW_FUN, 1, 1, "ret"},
            {"start", ROW_MAINF, 1, 1, "start:"},
        };
        const Shape* s = nullptr;
        for (const Shape& x : shapes)
            if (form == x.form) s = &x;
        ASSERT_NE(s, nullptr) << what;
        EXPECT_EQ(row(at), s->row) << what;
        EXPECT_GE(n, s->least) << what;
        EXPECT_LE(n, s->most) << what;
        EXPECT_TRUE(startswith(lines[0], s->first)) << what << ": " << lines[0];
        if (form == "assign") {
            EXPECT_TRUE(lines[1].ends_with(", al")) << what;
        } else if (form == "call") {
            EXPECT_TRUE(startswith(lines.back(), "call ")) << what;
        } else if (form == "fun") {
            EXPECT_TRUE(lines[0].ends_with(":")) << what;
        }
    }
}

// Every line shown is in exactly one group, in order; each group is a whole run of the lines one
// template wrote for one entry, as the record's origins say, with that template's shape.
void checkrun(const std::string& source, const std::string& what, std::size_t limit) {
    const auto run = runinmemory(source, pagerequest());
    const RunRecord& r = run->run.record;
    ASSERT_TRUE(r.asmwritten && r.asmout) << what;
    const std::vector<AsmOrigin>& origins = r.asmout->origins;
    std::vector<std::string> text;
    eachasmline(r.asmout->text, [&](std::size_t, std::string_view l) { text.emplace_back(l); });
    ASSERT_EQ(text.size(), origins.size()) << what;
    const json data = pagedata(r, limit);
    const json& forms = data["asm"]["forms"];
    const json& groups = data["asm"]["groups"];
    const std::size_t shown = std::min(limit, text.size());
    std::size_t next = 0;
    for (const json& g : groups) {
        const std::size_t first = g[0], count = g[1];
        const std::string form = forms[g[2].get<std::size_t>()];
        const std::int32_t at = g[3];
        const std::string here = what + ", lines " + std::to_string(first + 1) + "+" +
                                 std::to_string(count) + " " + form;
        ASSERT_EQ(first, next) << here;
        ASSERT_GT(count, 0u) << here;
        ASSERT_LE(first + count, shown) << here;
        for (std::size_t j = first; j < first + count; ++j) {
            EXPECT_EQ(origins[j].at, at) << here;
            EXPECT_EQ(asmformnames()[static_cast<std::size_t>(origins[j].form)], form) << here;
        }
        // Whole: the lines next to it were written by another template or for another entry.
        if (first > 0) {
            EXPECT_FALSE(origins[first - 1] == origins[first]) << here;
        }
        const std::size_t end = next = first + count;
        if (end < shown) {
            EXPECT_FALSE(origins[end] == origins[end - 1]) << here;
        }
        if (end < text.size() && end == shown) continue;  // cut by the limit
        checkshape(r.translation, form, at,
                   std::vector<std::string>(text.begin() + static_cast<std::ptrdiff_t>(first),
                                            text.begin() + static_cast<std::ptrdiff_t>(end)),
                   here);
    }
    EXPECT_EQ(next, shown) << what;
}

}  // namespace

TEST(AsmGroups, EachGroupIsWhatOneTemplateWroteForOneEntry) {
    for (const char* name :
         {"worked_example", "sum", "gcd", "factorial", "overview", "awkward_names"})
        checkrun(readfile(sourcetree(std::string("examples/") + name + ".cpp")), name, 1000000);
    // More than four parameters and arguments, an if whose condition has triads on both sides,
    // a print and a return of an expression.
    checkrun(
        "#\nint f(int a, int b, int c, int d, int e)\n{\nreturn (a + b * c);\n}\nvoid main()\n"
        "{\nint x, int y;\nscan x;\ny = f(x, x, y, y, x);\nif (x + 1 > y * 2)\n{\nprint (x - "
        "y);\n};\n}\n",
        "five parameters", 1000000);
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
        checkrun(benchgen::generate(120, seed).source, "generated " + std::to_string(seed),
                 1000000);
}

// A page cut at N lines: the groups end at line N, the last one cut there.
TEST(AsmGroups, ACutPageEndsThemAtItsLimit) {
    for (std::size_t limit : {1u, 14u, 18u, 31u})
        checkrun(workedsource(), "worked example cut at " + std::to_string(limit), limit);
}
