// The source line of each entry a run appends, by position: the lexemes, postfix entries and
// triads of pass 2, and the lines of asm.asm. Kept only when a view asks for them. A pass that
// keeps only the live ends of its streams keeps only theirs, from the same first position.
#pragma once

#include <cstdint>
#include <vector>

struct LineTable {
    std::vector<std::int32_t> lexemes, postfix, triads;
    std::vector<std::int32_t> asmlines;
};

// Sets v[pos] = line, growing v as the table it follows grows (a position before what is kept
// is not noted).
inline void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line) {
    if (pos < 0) [[unlikely]]
        return;
    const auto k = static_cast<std::size_t>(pos);
    if (k == v.size()) return v.push_back(line);  // the common case: the table grew by one
    if (k > v.size()) v.resize(k + 1, 0);
    v[k] = line;
}

// The lines of a stream kept from `base` on, as it drops the entries before `from`.
inline void droplines(std::vector<std::int32_t>& v, std::int32_t base, std::int32_t from) {
    if (from <= base) return;
    const auto drop = std::min(static_cast<std::size_t>(from - base), v.size());
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(drop));
}
