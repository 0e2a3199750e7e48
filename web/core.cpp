// The playground's core: one translation run in memory and on one thread, as `ctrans --listing
// --html --native` would make it (and `--trace` only when asked: the page reads pass 1's actions
// from the record), its products kept until the next run. The page's worker calls these through
// the WebAssembly module; every product is bytes (the six files stay Windows-1251 with CR LF, as
// the command line writes them). A text too large for the module's memory is refused with a
// sentence that says so.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native/emit.h"
#include "platform/encoding.h"
#include "platform/filestore.h"
#include "platform/host.h"
#include "platform/messagehost.h"
#include "run/run.h"
#include "views/against.h"
#include "views/listing.h"
#include "views/page.h"
#include "views/tracetext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace {

struct Product {
    std::string name, bytes;
};

std::vector<Product> products;  // of the last run
int status = 0;
// scan's input for the program's run in the interpreter, shown in the page (none: no run).
std::shared_ptr<const std::string> input;
bool wanttrace = false;  // the text trace too (the comparison with the command line asks)
// The older text the pages are compared with, and its name (none: no comparison).
std::shared_ptr<const std::string> against;
std::string againstname;

#ifdef __EMSCRIPTEN__
std::size_t memorymost() {
    return emscripten_get_heap_max();
}
#else
std::size_t memorymost() {
    return std::size_t{2} << 30;
}
#endif

// What a run takes of the module's memory per byte of text, at most, on the sources measured
// (generated programs, nested ifs and parentheses, long identifiers), with the page, the listing
// and prog.s made and the worker's copy of the text.
constexpr std::size_t kMemoryPerTextByte = 150;

// The largest text a run is tried on.
std::size_t textlimit() {
    return memorymost() / kMemoryPerTextByte;
}

std::string toolarge() {
    return "ctrans: the text is too large for the browser's memory (limit about " +
           std::to_string((textlimit() + (1 << 19)) >> 20) + " MB)\n";
}

// The messages with their lines, for the editor to mark: [{"line", "pass", "text"}, ...].
std::string marks(const RunRecord& record) {
    nlohmann::json out = nlohmann::json::array();
    for (const Delivered& m : record.messages)
        if (!m.box)
            out.push_back(
                {{"line", m.line}, {"pass", m.pass}, {"text", platform::cp1251_to_utf8(m.text)}});
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The page of `record`, with what changed from the older text's run when there is one (run in
// memory as the page's was, nothing of it kept).
std::string pageof(const RunRecord& record, const RecordRequest& want) {
    if (!against) return renderpage(record);
    platform::MemoryStore store;
    store.sources[againstname] = against;
    platform::MessageHost host;
    auto old = std::make_unique<Run>();
    old->host = &host;
    old->store = &store;
    old->onethread = true;
    old->want = want;
    opensource(*old, againstname);
    translaterun(*old);
    const Comparison c = comparerecords(record, old->record);
    platform::StringSink out;
    writepage(record, out, kPageEntries, 1, false, &c);
    return std::move(out.take());
}

void playrun(const std::string& name, std::shared_ptr<const std::string> source) {
    products.clear();
    platform::MemoryStore store;
    store.sources[name] = std::move(source);
    platform::MessageHost host;
    auto run = std::make_unique<Run>();
    run->host = &host;
    run->store = &store;
    run->onethread = true;
    std::string trace;
    std::optional<TraceText> tracetext;
    if (wanttrace) {
        tracetext.emplace([&trace](std::string_view piece) { trace.append(piece); });
        run->trace = &*tracetext;
    }
    run->want = pagerequest();
    run->want.input = input;
    run->want.steps = kPageEntries;
    opensource(*run, name);
    translaterun(*run);
    if (tracetext) tracetext->flush();
    const RunRecord& record = run->record;
    for (const char* file : kRunFiles)
        if (auto it = store.files.find(file); it != store.files.end())
            products.push_back({file, std::move(it->second)});
    products.push_back({"messages", std::move(host.text)});
    if (tracetext) products.push_back({"trace", std::move(trace)});
    products.push_back({"page", pageof(record, run->want)});
    products.push_back({"marks", marks(record)});
    status = record.errflag() == 0 ? 0 : 1;
    if (!record.asmwritten) return;
    products.push_back(
        {"listing", renderlisting(record.asmout->text, record.asmout->lines, record.source())});
    platform::StringSink prog;
    if (!native::writeprogram(native::nativeinput(record.translation, record.source()), prog))
        products.push_back({"prog.s", std::move(prog.take())});
}

const Product* product(int i) {
    return i >= 0 && static_cast<std::size_t>(i) < products.size()
               ? &products[static_cast<std::size_t>(i)]
               : nullptr;
}

}  // namespace

extern "C" {

// Translates the `size` bytes at `text` as source `name`; gives the number of products (the
// files written, "messages", "page", "marks", "trace" when asked, and after a run without errors
// "listing" and, unless the program cannot be made, "prog.s"), or -1 when the run failed. A null
// `text`: the worker found no room for the text in the module's memory.
int ctrans_run(const char* name, const char* text, std::size_t size) {
    try {
        if (!text || size > textlimit()) throw std::bad_alloc();
        playrun(name, std::make_shared<const std::string>(text, size));
        return static_cast<int>(products.size());
    } catch (const platform::IoError& e) {
        products = {{"messages", "ctrans: " + e.sentence() + "\n"}};
    } catch (const std::bad_alloc&) {
        products.clear();
        products = {{"messages", toolarge()}};
    } catch (const std::exception& e) {
        products = {{"messages", std::string("ctrans: internal error: ") + e.what() + "\n"}};
    }
    status = 2;
    return -1;
}

// Whether the next runs make the text trace too (as `--trace`; 0: not).
void ctrans_trace(int wanted) {
    wanttrace = wanted != 0;
}

// The input of the program's run in the page from the next run on (`given` 0: no run).
void ctrans_input(const char* text, std::size_t size, int given) {
    input = given ? std::make_shared<const std::string>(text, size) : nullptr;
}

// The older text the pages of the next runs are compared with, as source `name` (`given` 0: none).
void ctrans_against(const char* name, const char* text, std::size_t size, int given) {
    against = given ? std::make_shared<const std::string>(text, size) : nullptr;
    againstname = given ? name : "";
}

// The last run's exit status as the command line's: 0 translated, 1 errors, 2 failure.
int ctrans_status() {
    return status;
}

const char* ctrans_name(int i) {
    return product(i) ? product(i)->name.c_str() : "";
}
const char* ctrans_data(int i) {
    return product(i) ? product(i)->bytes.data() : nullptr;
}
std::size_t ctrans_size(int i) {
    return product(i) ? product(i)->bytes.size() : 0;
}

}  // extern "C"
