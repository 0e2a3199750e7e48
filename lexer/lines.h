// The source line of each entry a run appends, by position: the lexemes, postfix entries and
// triads of pass 2, and the lines of asm.asm. Kept only when a view asks for them.
#pragma once

#include <cstdint>
#include <vector>

struct LineTable {
    std::vector<std::int32_t> lexemes, postfix, triads;
    std::vector<std::int32_t> asmlines;
};

// Sets v[pos] = line, growing v as the table it follows grows.
inline void noteline(std::vector<std::int32_t>& v, std::int32_t pos, std::int32_t line) {
    const auto k = static_cast<std::size_t>(pos);
    if (k == v.size()) return v.push_back(line);  // the common case: the table grew by one
    if (k > v.size()) v.resize(k + 1, 0);
    v[k] = line;
}
