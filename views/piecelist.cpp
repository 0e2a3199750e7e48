// PieceList of a view rendered one after the other, or by workers at the same time and handed on
// in order. Either way the text is rendered into blocks larger than a file's own, which its writer
// hands on as they are instead of copying them into its block.
#include "views/piecelist.h"

#include <memory>
#include <string>

#include "platform/inorder.h"

namespace {

// The blocks: larger than a file's own (TextSink::kFileBlock) by more than the room a TextOut
// takes at a time, and for a piece held until its turn, than any piece of kEntries entries (the
// room of a block costs memory only where written).
constexpr std::size_t kBlock =
    platform::TextSink::kFileBlock + (platform::TextSink::kFileBlock >> 4);
constexpr std::size_t kPieceBlock = std::size_t{8} << 20;

// Text gathered in large blocks, handed on to `out` once it has one; until then a block that fills
// is kept in a text of its own.
class Gathered : public platform::TextSink {
  public:
    explicit Gathered(std::size_t block) : TextSink(block) {}
    // Hands on what is gathered to `to`, and from now on each block as it fills.
    void handon(platform::TextSink& to) {
        out_ = &to;
        if (!early_.empty()) to.write(early_);
        early_.clear();
        flush();
    }

  protected:
    void drain(std::string_view block) override {
        if (out_)
            out_->write(block);
        else
            early_.append(block);
    }

  private:
    platform::TextSink* out_ = nullptr;
    std::string early_;
};

// Piece i rendered by a worker, held until its turn.
std::unique_ptr<Gathered> render(const std::vector<PieceList::Piece>& pieces, std::size_t i) {
    auto text = std::make_unique<Gathered>(kPieceBlock);
    {
        TextOut o(*text);
        pieces[i](o);
    }
    return text;
}

}  // namespace

void PieceList::write(platform::TextSink& out, unsigned workers) const {
    if (workers > 1 && pieces_.size() > 1) return writeparallel(out, workers);
    Gathered text(kBlock);
    text.handon(out);
    {
        TextOut o(text);
        for (const Piece& piece : pieces_) piece(o);
    }
    text.flush();
    out.flush();
}

void PieceList::writeparallel(platform::TextSink& out, unsigned workers) const {
    platform::inorder(
        pieces_.size(), workers, [this](std::size_t i) { return render(pieces_, i); },
        [&out](const std::unique_ptr<Gathered>& text) { text->handon(out); });
    out.flush();
}
