// Why each value of a report file is what it is, from the record: the rules, sets and triples
// behind a matrix cell, a set's member and a triple; what a postfix entry and a table row stand
// for and where they were made; why pass 1 did what it did at a step. Each as the check's
// sentences (a key and its parameters).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "run/record.h"
#include "views/check.h"
#include "views/stepfacts.h"

class Whys {
  public:
    explicit Whys(const RunRecord& r);
    // mp.txt: cell (i, j) of the matrix, by matrix index.
    std::vector<Said> cell(std::int32_t i, std::int32_t j) const;
    // tab.txt: `sym` in (or not in) LU or RU of nonterminal k (0 for PROGRAM); `sym` -1: none.
    std::vector<Said> member(bool left, std::int32_t k, std::int32_t sym) const;
    // tr.txt: a triple of codes of the LTR or RTR list (stored, or not).
    std::vector<Said> triple(bool left, const std::array<std::int32_t, 3>& t) const;
    // all.txt: postfix entry `pos` (from 0).
    std::vector<Said> entry(std::size_t pos) const;
    // tablex.txt: row `row` of table `table` (1..4).
    std::vector<Said> tablerow(int table, std::size_t row) const;
    // The trace: action `pos` (from 0).
    std::vector<Said> step(std::size_t pos) const;

  private:
    const RunRecord& r_;
    const Grammar& g_;
    const StepFacts* facts() const;  // made when a step's reasons are first asked for
    mutable std::optional<StepFacts> facts_;
    std::vector<std::int32_t> firstlex3_, firstlex4_;  // the first lexeme of each tab3, tab4 row
};

// A symbol in the check's sentences: its name, and its code for the page's links.
nlohmann::json symparam(std::int32_t code);
// A rule as "A → X Y" (the arrow "->" in plain text).
std::string production(const Grammar& g, std::int32_t rule);
