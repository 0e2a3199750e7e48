// Pass 1's tables over symbol numbers, taken from the matrix, the triple sets and the rules
// grouped by first symbol. They answer exactly as `relation`, `isltr`, `isrtr` and the rule
// groups do for the codes behind the numbers.
#include "precedence/lookup.h"

#include <algorithm>
#include <cstring>

#include "grammar/grammar.h"

namespace precedence {
namespace {

std::size_t at(std::int32_t i) {
    return static_cast<std::size_t>(i);
}

// The highest code that symidx may know.
std::int32_t lastcode(const State& s) {
    return std::max({std::int32_t{127}, PROGRAM + s.lastnt, LEX_INT + s.lastkw});
}

// Bit z of the row of (x, y) is set when the triple (x, y, z) is marked in `set`, which is laid
// out over matrix indices 0..lastsym. The set is mostly empty, so it is passed over by words.
std::vector<std::uint64_t> triplebits(const State& s, const std::vector<std::uint8_t>& set,
                                      std::size_t width, std::size_t words, std::int32_t none) {
    std::vector<std::uint64_t> bits(width * width * words, 0);
    const auto last = static_cast<std::size_t>(std::min(s.lastsym, none - 1));
    const std::size_t order = at(s.lastsym + 1);
    const std::size_t size = std::min(set.size(), order * order * order);
    for (std::size_t pos = 0; pos < size; ++pos) {
        if (pos % 8 == 0 && pos + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, set.data() + pos, sizeof word);
            if (word == 0) {
                pos += 7;
                continue;
            }
        }
        const std::size_t x = pos / (order * order), y = pos / order % order, z = pos % order;
        if (set[pos] != 0 && x <= last && y <= last && z <= last)
            bits[(x * width + y) * words + z / 64] |= std::uint64_t{1} << (z % 64);
    }
    return bits;
}

}  // namespace

Lookup::Lookup(const State& s) {
    // Matrix indices beyond the matrix would be no symbol of it.
    const auto limit = static_cast<std::int32_t>(s.mp.size()) - 1;
    std::vector<std::int32_t> index(at(lastcode(s) + 2));
    std::int32_t none = 0;
    for (std::int32_t code = -1; code <= lastcode(s); ++code) {
        const std::int32_t i = symidx(s, code);
        index[at(code + 1)] = i >= 0 && i <= limit ? i : -1;
        none = std::max(none, index[at(code + 1)] + 1);
    }
    none_ = static_cast<symnum>(none);
    while ((std::size_t{1} << shift_) < at(none) + 1) ++shift_;
    width_ = std::size_t{1} << shift_;
    words_ = (width_ + 63) / 64;
    numbers_.resize(index.size());
    for (std::size_t c = 0; c < index.size(); ++c)
        numbers_[c] = index[c] < 0 ? none_ : static_cast<symnum>(index[c]);

    rel_.assign(width_ * width_, 0);
    for (std::int32_t x = 0; x < none; ++x)
        for (std::int32_t y = 0; y < none; ++y)
            rel_[pair(static_cast<symnum>(x), static_cast<symnum>(y))] = s.mp[at(x)][at(y)];
    ltr_ = triplebits(s, s.ltrset, width_, words_, none);
    rtr_ = triplebits(s, s.rtrset, width_, words_, none);

    from_.assign(width_ + 1, 0);
    for (std::int32_t x = 0; x < none; ++x) {
        from_[at(x)] = static_cast<std::uint32_t>(rules_.size());
        if (at(x) + 1 >= s.firstrule.size()) continue;
        for (std::int32_t k = s.firstrule[at(x)]; k < s.firstrule[at(x) + 1]; ++k) {
            const auto r = at(s.rulesbyfirst[at(k)]);
            Candidate c;
            c.row = s.rules[r];
            // A longer right-hand side than a row holds cannot be compared.
            c.len = std::min(s.rulelen[r], static_cast<std::int32_t>(c.row.size()) - 1);
            c.lhs = Cell{c.row[0], number(c.row[0]), 0};
            rules_.push_back(c);
        }
    }
    from_[at(none)] = from_[at(none) + 1] = static_cast<std::uint32_t>(rules_.size());

    makeways(s);
}

// The ways by the symbol below the top, then gathered by kind: the symbols below whose ways
// are all alike. Tops without a relation to the input, and "}", take the plain way.
void Lookup::makeways(const State& s) {
    const std::size_t plane = width_ * width_;
    kinds_.assign(width_, 0);
    ways_.assign(plane, 0);
    if (rules_.size() > kChainMask) return;  // more rules than an entry can name: the plain way
    std::vector<std::size_t> pairs;          // (x, y) as pair()
    for (std::size_t x = 0; x < none_; ++x)
        if (idxsym(s, static_cast<std::int32_t>(x)) != '}')
            for (std::size_t y = 0; y < none_; ++y)
                if (s.mp[x][y] != 0) pairs.push_back(x * width_ + y);
    std::vector<std::vector<std::uint8_t>> kinds;  // the ways of each kind, by pairs
    std::vector<std::uint8_t> ways(pairs.size());
    for (std::size_t b = 0; b <= none_; ++b) {
        for (std::size_t p = 0; p < pairs.size(); ++p)
            ways[p] = makeway(static_cast<symnum>(b), static_cast<symnum>(pairs[p] / width_),
                              static_cast<symnum>(pairs[p] % width_));
        const auto k =
            static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), ways) - kinds.begin());
        if (k == kinds.size()) kinds.push_back(ways);
        kinds_[b] = static_cast<std::uint8_t>(k);
    }
    ways_.assign(kinds.size() * plane, 0);
    for (std::size_t k = 0; k < kinds.size(); ++k)
        for (std::size_t p = 0; p < pairs.size(); ++p) ways_[k * plane + pairs[p]] = kinds[k][p];
    chaintops_.assign(rules_.size() + 1, Cell{});
    for (std::size_t r = 0; r < rules_.size(); ++r) {
        rules_[r].lhs.kind = kind(rules_[r].lhs.num);
        chaintops_[r + 1] = rules_[r].lhs;
    }
}

// The rule that a handle of the top cell alone, with an empty cell over it, fits: one of one
// symbol, or of two whose second is the empty cell.
const Candidate* Lookup::unitrule(symnum x) const {
    for (const Candidate* c = firstrule(x); c != lastrule(x); ++c)
        if (c->len == 1 || (c->len == 2 && c->row[2] == 0)) return c;
    return nullptr;
}

// Equal-and-greater settled as the recognizer does with b below x and the input y.
std::int32_t Lookup::settled(symnum b, symnum x, symnum y) const {
    if (isrtr(b, x, y)) return kGreater;
    if (x == number(IDENT) && y == number('='))
        return b == number('{') || b == number(';') ? kEqual : kGreater;
    return kEqual;
}

// Follows the recognizer's step with b below x: as long as the top is to be reduced, its handle
// is the top alone (less below it) and a rule fits it, the top becomes that rule's left-hand
// side. The chain stops before a top that the plain step must see (a "}" or no symbol) and
// after as many reductions as there are symbols (a cycle of rules, which the plain step follows).
// Then the input is shifted when the relation of the top and the input is a shifting one.
std::uint8_t Lookup::makeway(symnum b, symnum x, symnum y) const {
    std::size_t chain = 0;
    std::int32_t r = 0;
    for (std::size_t n = 0;; ++n) {
        r = relation(x, y);
        if (r == kEqualGreater) r = settled(b, x, y);
        if (r != kGreater || relation(b, x) != kLess || n == width_) break;
        const Candidate* c = unitrule(x);
        if (c == nullptr || c->lhs.code == '}' || c->lhs.num == none_) break;
        chain = static_cast<std::size_t>(c - rules_.data()) + 1;
        x = c->lhs.num;
    }
    std::size_t shift = 0;
    for (std::size_t k = 1; k < std::size(kShiftRel); ++k)
        if (r == kShiftRel[k]) shift = k;
    return static_cast<std::uint8_t>(shift << 6 | chain);
}

}  // namespace precedence
