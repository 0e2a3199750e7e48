// Where each identifier stands in table 3, found in constant time. The index holds positions
// only; a position counts when table 3 still holds that name there among its current entries,
// so resetting the table's count needs no work here, and the answer is always the one a search
// of entries 0..ntab3-1 from the start would give (identifiers are unique in the table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct idd;

class NameIndex {
  public:
    // Defined with table 3's entry (lexer/state.h): the scanner asks for every identifier.
    std::int32_t find(std::string_view name, const std::vector<idd>& tab3,
                      std::int32_t ntab3) const;
    // Records that tab3[pos] now holds `name`.
    void insert(std::string_view name, std::int32_t pos, const std::vector<idd>& tab3);
    void clear();

    static std::uint32_t hashof(std::string_view name) {
        std::uint32_t h = 2166136261u;  // FNV-1a: identifiers are short
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        return h;
    }

  private:
    struct Slot {
        std::int32_t pos = -1;  // -1: empty
        std::uint32_t hash = 0;
    };
    void grow(const std::vector<idd>& tab3);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
