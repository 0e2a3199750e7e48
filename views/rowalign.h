// Two lists of rows lined up, so that a row missing from one, or added to it, is one gap and the
// rest still pairs: the rows that agree at both ends first, then, between them, the pairing
// that agrees most (a row pairs only where it agrees in something), then what is left in each
// gap paired in order (a row written in another's place).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One step of the lining up: rows a (of the first list) and b (of the second) paired, or one
// of them alone (the other -1).
struct RowPair {
    std::int64_t a = -1, b = -1;
};

// Of rows 0..n and 0..m, the pairs in order of the greatest total score(i, j), each pair
// scoring above 0 (a dynamic programme over n x m cells: the caller bounds them).
std::vector<std::pair<std::size_t, std::size_t>> bestpairs(
    std::size_t n, std::size_t m, const std::function<int(std::size_t, std::size_t)>& score);

// `same(i, j)`: rows i and j agree; `score(i, j)`: how much they agree (0: nothing).
std::vector<RowPair> alignrows(std::size_t na, std::size_t nb,
                               const std::function<bool(std::size_t, std::size_t)>& same,
                               const std::function<int(std::size_t, std::size_t)>& score);
