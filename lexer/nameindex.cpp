// The identifier index: open addressing over positions of table 3, FNV-1a hashes.
#include "lexer/nameindex.h"

#include "lexer/state.h"

void NameIndex::insert(std::string_view name, std::uint32_t h, std::int32_t place,
                       const Tab3& tab3) {
    if ((used_ + 1) * 2 > slots_.size()) grow(tab3);
    const std::vector<Tab3::Named>& named = tab3.nameds();
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.place < 0) {
            ++used_;
            slot = {place, h};
            return;
        }
        // A slot whose entry the table no longer holds, or one left by an earlier pass for the
        // same name, is taken over.
        const auto at = static_cast<std::size_t>(slot.place);
        if (at >= named.size() || (slot.hash == h && named[at].entry.name == name)) {
            slot = {place, h};
            return;
        }
    }
}

void NameIndex::grow(const Tab3& tab3) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const Slot& slot : old) {
        if (slot.place < 0 || static_cast<std::size_t>(slot.place) >= tab3.nameds().size())
            continue;
        std::size_t i = slot.hash & mask_;
        while (slots_[i].place >= 0) i = (i + 1) & mask_;
        slots_[i] = slot;
        ++used_;
    }
}

void NameIndex::clear() {
    slots_.clear();
    mask_ = 0;
    used_ = 0;
}
