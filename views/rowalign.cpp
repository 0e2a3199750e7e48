// The middle between the agreeing ends is lined up by the pairing of the greatest total
// agreement (bestpairs, a dynamic programme over both lists); where that table would be too
// large (a file of thousands of lines with nothing in common), the rows pair in order.
#include "views/rowalign.h"

#include <algorithm>

namespace {

constexpr std::size_t kMostCells = 4'000'000;

// Pairs rows a0.. and b0.. in order, the longer list's rest alone.
void inorder(std::vector<RowPair>& out, std::size_t a0, std::size_t a1, std::size_t b0,
             std::size_t b1) {
    while (a0 < a1 || b0 < b1) {
        RowPair p;
        if (a0 < a1) p.a = static_cast<std::int64_t>(a0++);
        if (b0 < b1) p.b = static_cast<std::int64_t>(b0++);
        out.push_back(p);
    }
}

// The middle rows [a0, a1) and [b0, b1) lined up by the greatest total score; the rows passed
// alone between two pairs pair in order.
void middle(std::vector<RowPair>& out, std::size_t a0, std::size_t a1, std::size_t b0,
            std::size_t b1, const std::function<int(std::size_t, std::size_t)>& score) {
    const std::size_t n = a1 - a0, m = b1 - b0;
    if (n == 0 || m == 0 || n * m > kMostCells) return inorder(out, a0, a1, b0, b1);
    std::size_t gi = 0, gj = 0;
    for (const auto& [i, j] :
         bestpairs(n, m, [&](std::size_t i, std::size_t j) { return score(a0 + i, b0 + j); })) {
        inorder(out, a0 + gi, a0 + i, b0 + gj, b0 + j);
        out.push_back({static_cast<std::int64_t>(a0 + i), static_cast<std::int64_t>(b0 + j)});
        gi = i + 1;
        gj = j + 1;
    }
    inorder(out, a0 + gi, a1, b0 + gj, b1);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> bestpairs(
    std::size_t n, std::size_t m, const std::function<int(std::size_t, std::size_t)>& score) {
    // best[i][j]: the most agreement of rows i.. and j..
    const std::size_t w = m + 1;
    std::vector<std::int32_t> best((n + 1) * w, 0), here(n * m, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) here[i * m + j] = score(i, j);
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;) {
            std::int32_t v = std::max(best[(i + 1) * w + j], best[i * w + j + 1]);
            if (here[i * m + j] > 0) v = std::max(v, here[i * m + j] + best[(i + 1) * w + j + 1]);
            best[i * w + j] = v;
        }
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        const std::int32_t s = here[i * m + j];
        if (s > 0 && best[i * w + j] == s + best[(i + 1) * w + j + 1])
            out.emplace_back(i++, j++);
        else if (best[i * w + j] == best[(i + 1) * w + j])
            ++i;
        else
            ++j;
    }
    return out;
}

std::vector<RowPair> alignrows(std::size_t na, std::size_t nb,
                               const std::function<bool(std::size_t, std::size_t)>& same,
                               const std::function<int(std::size_t, std::size_t)>& score) {
    std::vector<RowPair> out;
    std::size_t head = 0;
    while (head < na && head < nb && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < na - head && tail < nb - head && same(na - 1 - tail, nb - 1 - tail)) ++tail;
    for (std::size_t k = 0; k < head; ++k)
        out.push_back({static_cast<std::int64_t>(k), static_cast<std::int64_t>(k)});
    middle(out, head, na - tail, head, nb - tail, score);
    for (std::size_t k = tail; k-- > 0;)
        out.push_back(
            {static_cast<std::int64_t>(na - 1 - k), static_cast<std::int64_t>(nb - 1 - k)});
    return out;
}
