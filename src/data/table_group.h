#pragma once
// Group-by and distinct values over the table engine. Rows whose key holds a missing value in
// any key column belong to no group; groups come in ascending order of their keys, the first
// key column first. Figures per group skip missing values.
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "data/cell.h"
#include "data/table.h"

namespace corvane {

// Content equality and hash of cells: a number equals the same number (101 and 101.0), the
// number 12 and the text "12" differ, texts compare by content whatever pool holds them.
struct CellHash {
    std::size_t operator()(const Cell& c) const;
};
struct CellEqual {
    bool operator()(const Cell& a, const Cell& b) const;
};

// A natural order of cells: numbers and booleans by value, then date-times, then texts by
// their bytes; missing values last.
bool cell_less(const Cell& a, const Cell& b);

// Sorts the distinct values of one key column ascending; the default is cell_less.
using ValueSorter = std::function<std::vector<Cell>(std::vector<Cell>)>;

struct Grouping {
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> group_of_row;  // npos for rows left out
    std::vector<std::size_t> first_row;     // per group, its first row in table order
    std::size_t group_count() const { return first_row.size(); }
    // The rows of each group, in table order.
    std::vector<std::vector<std::size_t>> members() const;
};

Grouping group_rows(const Table& table, const std::vector<std::size_t>& key_columns, const ValueSorter& sorter = {});

// Per group: the greatest / smallest non-missing value by `less`, or a missing cell.
std::vector<Cell> group_max(const std::vector<Cell>& column, const Grouping& g,
                            const std::function<bool(const Cell&, const Cell&)>& less = cell_less);
std::vector<Cell> group_min(const std::vector<Cell>& column, const Grouping& g,
                            const std::function<bool(const Cell&, const Cell&)>& less = cell_less);
// Per group: the sum of the numbers; other values count as nothing, so a group without a
// number sums to 0.
std::vector<double> group_sum(const std::vector<Cell>& column, const Grouping& g);
// Per group: the number of distinct non-missing values.
std::vector<std::size_t> group_distinct_count(const std::vector<Cell>& column, const Grouping& g);
// Per group: the distinct non-missing values in order of first appearance.
std::vector<std::vector<Cell>> group_distinct_values(const std::vector<Cell>& column, const Grouping& g);

// The distinct non-missing values of a column in order of first appearance.
std::vector<Cell> distinct_values(const std::vector<Cell>& column);

}  // namespace corvane
