// The pen's rare paths: new room, long names and numbers, and the line notes.
#include "codegen/asmpen.h"

#include <charconv>

#include "lexer/translation.h"

char* AsmPen::longnumber(char* q, std::int64_t value) {
    return std::to_chars(q, q + 20, value).ptr;  // 20: the longest 64-bit decimal, with its sign
}

std::int32_t AsmPen::lineof(std::int64_t pos) const {
    return ::lineof(*postfixlines_, static_cast<std::size_t>(pos));
}

void AsmPen::note() {
    if (ends_ == noted_) return;
    if (asmlines_) asmlines_->insert(asmlines_->end(), ends_ - noted_, line_);
    if (origins_) origins_->insert(origins_->end(), ends_ - noted_, origin_);
    noted_ = ends_;
}

void AsmPen::commit() {
    const auto n = static_cast<std::size_t>(at_ - start_);
    if (n == 0) return;
    if (own_)
        sink_.write(std::string_view(start_, n));
    else
        sink_.advance(n);
    start_ = at_;
}

void AsmPen::refill() {
    commit();
    char* room = sink_.room(kChunk);
    own_ = room == nullptr;
    if (own_) {
        if (!ownbuf_) ownbuf_ = platform::makebuffer(kChunk);
        room = ownbuf_.get();
    }
    start_ = at_ = room;
    end_ = room + kChunk;
}

char* AsmPen::longtext(char* q, std::string_view text) {
    at_ = q;
    if (static_cast<std::size_t>(end_ - at_) >= text.size() + kTemplateRoom) {
        std::memcpy(at_, text.data(), text.size());
        return at_ + text.size();
    }
    // Too long for the room: what is rendered goes first, then the text itself.
    commit();
    sink_.write(text);
    start_ = at_ = end_ = nullptr;
    return open();
}
