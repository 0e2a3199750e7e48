// A view's text as a row of pieces, each written by a function of its own into a TextOut, and
// put out in their order. With more than one worker the pieces are rendered at the same time,
// each into a text of its own, and handed on in order as they are done; only as many as the
// workers are under way at once, so that a view of many megabytes costs a few of them in memory.
// The text is the same whatever the number of workers.
#pragma once

#include <functional>
#include <vector>

#include "platform/textsink.h"
#include "views/textout.h"

class PieceList {
  public:
    using Piece = std::function<void(TextOut&)>;
    void add(Piece piece) { pieces_.push_back(std::move(piece)); }
    // Ranges of `per` entries out of n: ranges(n, per, f) adds f(o, from, to) for each.
    template <class F>
    void ranges(std::size_t n, std::size_t per, F f) {
        for (std::size_t from = 0; from < n; from += per)
            add([f, from, to = std::min(n, from + per)](TextOut& o) { f(o, from, to); });
    }
    // A JSON array of n entries, each written by put(o, i), in pieces of `per` entries.
    template <class Put>
    void list(std::size_t n, Put put, std::size_t per = kEntries) {
        if (n == 0) return add([](TextOut& o) { o.raw("[]"); });
        ranges(n, per, [n, put](TextOut& o, std::size_t from, std::size_t to) {
            o.ch(from ? ',' : '[');
            for (std::size_t i = from; i < to; ++i) {
                if (i > from) o.ch(',');
                put(o, i);
            }
            if (to == n) o.ch(']');
        });
    }
    // All the pieces, in order, into `out` (then flushed); `workers` at most at the same time.
    void write(platform::TextSink& out, unsigned workers) const;

    // Entries of a large list in one piece: a megabyte or two of text.
    static constexpr std::size_t kEntries = 1 << 16;

  private:
    void writeparallel(platform::TextSink& out, unsigned workers) const;
    std::vector<Piece> pieces_;
};
