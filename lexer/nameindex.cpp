// The identifier index: open addressing over positions of table 3, FNV-1a hashes.
#include "lexer/nameindex.h"

#include "lexer/state.h"

void NameIndex::insert(std::string_view name, std::uint32_t h, std::int32_t pos,
                       const std::vector<idd>& tab3) {
    if ((used_ + 1) * 2 > slots_.size()) grow(tab3);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        // A slot left by an earlier pass for the same name is taken over.
        if (slot.pos < 0 ||
            (slot.hash == h && tab3[static_cast<std::size_t>(slot.pos)].name == name)) {
            if (slot.pos < 0) ++used_;
            slot = {pos, h};
            return;
        }
    }
}

void NameIndex::grow(const std::vector<idd>& tab3) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.pos < 0 || static_cast<std::size_t>(slot.pos) >= tab3.size()) continue;
        std::size_t i = slot.hash & mask_;
        while (slots_[i].pos >= 0) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}

void NameIndex::clear() {
    slots_.clear();
    mask_ = 0;
    used_ = 0;
}
