// The stage page's data against its documentation: every key the data of a few runs has is one
// that report/DATA.md's blocks give at the same place, and every key given there occurs.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support.h"

using namespace testing_support;

namespace {

// The places of keys, as dotted paths from the top ("outcome.messages.text": an array's elements
// stand at the array's own place), and the places of maps: objects whose keys are data, shown
// in the documentation with `...` among their members.
struct Keys {
    std::set<std::string> keys, maps;
};

std::string below(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// The fenced blocks of a Markdown text, each without its fences.
std::vector<std::string> blocks(const std::string& doc) {
    std::vector<std::string> out;
    bool in = false;
    for (std::size_t at = 0; at < doc.size();) {
        const std::size_t end = std::min(doc.find('\n', at), doc.size());
        const std::string line = doc.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 3, "```") == 0) {
            if (!in) out.emplace_back();
            in = !in;
        } else if (in) {
            out.back() += line + "\n";
        }
    }
    return out;
}

// The documented keys: DATA.md's blocks read as JSON with comments (`//` to the end of the line),
// `...` and bare names (`row`, `a`) among the values. A block that does not open with `{` begins
// inside the top object (an empty stack).
Keys documented(const std::string& doc) {
    Keys out;
    for (const std::string& b : blocks(doc)) {
        struct Open {
            bool object;
            std::string path;
        };
        std::vector<Open> stack;
        std::string pending;  // the place of the value the last key began
        bool keyset = false;
        const auto inobject = [&] { return stack.empty() || stack.back().object; };
        const auto here = [&] { return stack.empty() ? std::string() : stack.back().path; };
        for (std::size_t i = 0; i < b.size();) {
            const char c = b[i];
            if (b.compare(i, 2, "//") == 0) {
                i = b.find('\n', i);
            } else if (c == '"') {
                const std::size_t end = b.find('"', i + 1);
                if (end == std::string::npos) break;
                const std::string text = b.substr(i + 1, end - i - 1);
                i = b.find_first_not_of(' ', end + 1);
                if (i < b.size() && b[i] == ':' && inobject()) {
                    pending = below(here(), text);
                    keyset = true;
                    out.keys.insert(pending);
                }
            } else if (c == '{' || c == '[') {
                stack.push_back({c == '{', keyset ? pending : here()});
                keyset = false;
                i++;
            } else if (c == '}' || c == ']' || c == ',') {
                if (c != ',' && !stack.empty()) stack.pop_back();
                keyset = false;
                i++;
            } else if (b.compare(i, 3, "...") == 0) {
                if (inobject()) out.maps.insert(here());
                i += 3;
            } else {
                i++;
            }
        }
    }
    // A map's example keys are data, not keys.
    std::erase_if(out.keys, [&](const std::string& k) {
        return std::any_of(out.maps.begin(), out.maps.end(), [&](const std::string& m) {
            return k.size() > m.size() && k.compare(0, m.size() + 1, m + ".") == 0;
        });
    });
    return out;
}

void collect(const nlohmann::json& value, const std::string& path,
             const std::set<std::string>& maps, std::set<std::string>& keys) {
    if (value.is_array()) {
        for (const auto& e : value) collect(e, path, maps, keys);
    } else if (value.is_object() && !maps.count(path)) {
        for (const auto& [key, inner] : value.items()) {
            keys.insert(below(path, key));
            collect(inner, below(path, key), maps, keys);
        }
    }
}

nlohmann::json pagedata(const std::string& page) {
    const std::string open = "<script id=\"ctrans-data\" type=\"application/json\">";
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return nullptr;
    const std::size_t begin = from + open.size();
    return nlohmann::json::parse(page.substr(begin, page.find("</script>", begin) - begin));
}

}  // namespace

// The data of a translated run, of runs with errors in pass 1 and in pass 2 and with warnings, and
// of a run of the program on an input: each key is documented, and between them they have every
// documented key.
TEST(PageData, KeysAreTheDocumentedOnes) {
    const Keys doc = documented(readfile(sourcetree("report/DATA.md")));
    ASSERT_GT(doc.keys.size(), 50u);
    struct Case {
        std::string name, source, input;  // input empty: no run of the program
        bool tests = false;               // with tests: one passes, one differs, one fails
    };
    const Case cases[] = {
        {"worked example", readfile(sourcetree("examples/worked_example.cpp")), ""},
        {"Error1", "#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n", ""},
        {"warnings", "void main ( ) {\na = f ( b ) ;\n}\n", ""},
        {"pass 2 errors", "#\nvoid main ( ) {\na = b @ c ;\n5 ;\nif ( a <= b ) a = b + c ;\n}\n",
         ""},
        {"run on an input", readfile(sourcetree("examples/sum.cpp")), "4 1 2 3 4\n"},
        {"runtime error",
         "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nprint ( a / b ) ;\n}\n", "1\n"},
        {"tests",
         "#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nscan b ;\nprint ( a / b ) ;\n}\n", "",
         true},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        ScratchDir dir;
        writebytes(dir / "s.cpp", c.source);
        std::vector<std::string> args = {"-C", dir.path().string(), "--html",
                                         (dir / "p.html").string()};
        if (!c.input.empty()) {
            writebytes(dir / "in.txt", c.input);
            args.insert(args.end(), {"--input", (dir / "in.txt").string()});
        }
        if (c.tests) {
            std::filesystem::create_directory(dir / "t");
            for (const char* t : {"pass", "differs", "fails"}) {
                const std::string name = t;
                writebytes(dir / "t" / (name + ".in"), name == "fails" ? "1 0" : "4 2");
                writebytes(dir / "t" / (name + ".out"), name == "differs" ? "3\n" : "2\n");
            }
            args.insert(args.end(), {"--tests", (dir / "t").string()});
        }
        args.push_back((dir / "s.cpp").string());
        runcli(dir, args);
        const nlohmann::json data = pagedata(readfile(dir / "p.html"));
        ASSERT_TRUE(data.is_object()) << c.name;
        std::set<std::string> keys;
        collect(data, "", doc.maps, keys);
        for (const std::string& k : keys)
            EXPECT_TRUE(doc.keys.count(k)) << c.name << ": " << k << " is not in DATA.md";
        seen.insert(keys.begin(), keys.end());
    }
    {  // a page that compares its run with an older text's, both run on the input
        ScratchDir dir;
        writebytes(dir / "old.cpp", "#\nvoid main ( ) {\nint a ;\nscan a ;\nprint ( a ) ;\n}\n");
        writebytes(dir / "s.cpp", "#\nvoid main ( ) {\nint a ;\na = 5 ;\nprint ( a ) ;\n}\n");
        writebytes(dir / "in.txt", "3\n");
        runcli(dir, {"-C", dir.path().string(), "--html", (dir / "p.html").string(), "--input",
                     (dir / "in.txt").string(), "--against", (dir / "old.cpp").string(),
                     (dir / "s.cpp").string()});
        const nlohmann::json data = pagedata(readfile(dir / "p.html"));
        ASSERT_TRUE(data.is_object() && data.contains("against"));
        std::set<std::string> keys;
        collect(data, "", doc.maps, keys);
        for (const std::string& k : keys)
            EXPECT_TRUE(doc.keys.count(k)) << "against: " << k << " is not in DATA.md";
        seen.insert(keys.begin(), keys.end());
    }
    {  // a page of a check of hand-made files: a matrix with a wrong cell, a file not read
        ScratchDir dir;
        writebytes(dir / "s.cpp", readfile(sourcetree("examples/worked_example.cpp")));
        std::filesystem::create_directories(dir / "hand" / "tab.txt");
        writebytes(dir / "hand" / "mp.txt", "0 100\n");
        runcli(dir, {"--check", (dir / "hand").string(), "--html", (dir / "p.html").string(),
                     (dir / "s.cpp").string()});
        const nlohmann::json data = pagedata(readfile(dir / "p.html"));
        ASSERT_TRUE(data.is_object() && data.contains("check"));
        std::set<std::string> keys;
        collect(data, "", doc.maps, keys);
        for (const std::string& k : keys)
            EXPECT_TRUE(doc.keys.count(k)) << "check: " << k << " is not in DATA.md";
        seen.insert(keys.begin(), keys.end());
    }
    for (const std::string& k : doc.keys)
        EXPECT_TRUE(seen.count(k)) << k << " is in DATA.md but in no data";
}
