// Where each identifier stands in table 3, found in constant time. The index holds places among
// the table's named entries only; a place counts when the table still holds that name there
// among its current entries, so resetting the table's count needs no work here, and the answer
// is always the one a search of entries 0..ntab3-1 from the start would give (identifiers are
// unique in the table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Tab3;

class NameIndex {
  public:
    // Defined with table 3's entry (lexer/state.h): the scanner asks for every identifier, with
    // the hash it made as it read the name (hashof(name)).
    std::int32_t find(std::string_view name, std::uint32_t hash, const Tab3& tab3,
                      std::int32_t ntab3) const;
    std::int32_t find(std::string_view name, const Tab3& tab3, std::int32_t ntab3) const {
        return find(name, hashof(name), tab3, ntab3);
    }
    // The same for a name that fits in place (IdName::kInPlace bytes at most): compared inline.
    std::int32_t findshort(std::string_view name, std::uint32_t hash, const Tab3& tab3,
                           std::int32_t ntab3) const;
    // Records that the table's named entry at `place` (see Tab3::nameds) now holds `name`.
    void insert(std::string_view name, std::uint32_t hash, std::int32_t place, const Tab3& tab3);
    void insert(std::string_view name, std::int32_t place, const Tab3& tab3) {
        insert(name, hashof(name), place, tab3);
    }
    void clear();

    // FNV-1a, a byte at a time, so that a scanner hashes a name as it reads it: identifiers
    // are short.
    static constexpr std::uint32_t kHashStart = 2166136261u;
    static constexpr std::uint32_t hashstep(std::uint32_t h, unsigned char c) {
        return (h ^ c) * 16777619u;
    }
    static std::uint32_t hashof(std::string_view name) {
        std::uint32_t h = kHashStart;
        for (unsigned char c : name) h = hashstep(h, c);
        return h;
    }

  private:
    struct Slot {
        std::int32_t place = -1;  // -1: empty
        std::uint32_t hash = 0;
    };
    void grow(const Tab3& tab3);
    template <bool kShort>
    std::int32_t probe(std::string_view name, std::uint32_t hash, const Tab3& tab3,
                       std::int32_t ntab3) const;

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;  // slots_.size() - 1 while there are slots
    std::size_t used_ = 0;
};
