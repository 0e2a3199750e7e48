// PieceList of a view rendered one after the other, or by workers at the same time and handed on
// in order.
#include "views/piecelist.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Into the string a worker names for the piece in hand.
class Into : public platform::TextSink {
  public:
    Into() : TextSink(kStringBlock) {}
    std::string* text = nullptr;

  protected:
    void drain(std::string_view block) override { text->append(block); }
};

// A worker gathers small blocks, which stay in its cache on their way into the piece's text, and
// a piece's text is made room for at once (most are smaller).
constexpr std::size_t kWorkerBlock = 1 << 16;
constexpr std::size_t kPieceText = 3 << 19;

}  // namespace

void PieceList::write(platform::TextSink& out, unsigned workers) const {
    if (workers > 1 && pieces_.size() > 1) return writeparallel(out, workers);
    TextOut o(out, kWorkerBlock);  // the sink gathers large blocks itself; a small page stays small
    for (const Piece& piece : pieces_) piece(o);
    o.flush();
}

void PieceList::writeparallel(platform::TextSink& out, unsigned workers) const {
    const std::size_t n = pieces_.size(), window = workers + 2;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> texts(n), spare;  // spare: texts handed on, to be filled again
    std::vector<char> done(n, 0);
    std::size_t next = 0, written = 0;
    bool stop = false;
    std::exception_ptr failure;
    const auto fail = [&] {
        std::lock_guard lock(m);
        if (!failure) failure = std::current_exception();
        stop = true;
        cv.notify_all();
    };
    const auto work = [&] {
        try {
            Into into;
            TextOut o(into, kWorkerBlock);
            for (;;) {
                std::size_t i = 0;
                std::string text;
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return stop || next == n || next < written + window; });
                    if (stop || next == n) return;
                    i = next++;
                    if (!spare.empty()) {
                        text = std::move(spare.back());
                        spare.pop_back();
                    }
                }
                text.clear();
                text.reserve(kPieceText);
                into.text = &text;
                pieces_[i](o);
                o.flush();
                std::lock_guard lock(m);
                texts[i] = std::move(text);
                done[i] = 1;
                cv.notify_all();
            }
        } catch (...) {
            fail();
        }
    };
    spare.reserve(n);
    std::vector<std::thread> threads;
    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    } catch (const std::system_error&) {
        if (threads.empty()) return write(out, 1);  // no thread to be had: one after the other
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::string text;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return stop || done[i]; });
            if (stop) break;
            text = std::move(texts[i]);
        }
        try {
            out.write(text);
        } catch (...) {
            fail();
            break;
        }
        std::lock_guard lock(m);
        spare.push_back(std::move(text));
        written = i + 1;
        cv.notify_all();
    }
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    out.flush();
}
