// PieceList of a view rendered one after the other, or by workers at the same time and handed on
// in order.
#include "views/piecelist.h"

#include <string>

#include "platform/inorder.h"

namespace {

// Into the string a worker names for the piece in hand.
class Into : public platform::TextSink {
  public:
    Into();
    std::string* text = nullptr;

  protected:
    void drain(std::string_view block) override { text->append(block); }
};

// A worker gathers small blocks, which stay in its cache on their way into the piece's text, and
// a piece's text is made room for at once (most are smaller).
constexpr std::size_t kWorkerBlock = 1 << 16;
constexpr std::size_t kPieceText = 3 << 19;

Into::Into() : TextSink(kWorkerBlock) {}

}  // namespace

void PieceList::write(platform::TextSink& out, unsigned workers) const {
    if (workers > 1 && pieces_.size() > 1) return writeparallel(out, workers);
    TextOut o(out);
    for (const Piece& piece : pieces_) piece(o);
    o.flush();
}

void PieceList::writeparallel(platform::TextSink& out, unsigned workers) const {
    const auto render = [this](std::size_t i) {
        std::string text;
        text.reserve(kPieceText);
        Into into;
        into.text = &text;
        TextOut o(into);
        pieces_[i](o);
        o.flush();
        return text;
    };
    platform::inorder(pieces_.size(), workers, render,
                      [&out](const std::string& text) { out.write(text); });
    out.flush();
}
