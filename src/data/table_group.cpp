/*
 * Defines equality, hashing and ordering of cells, groups rows by key columns, and aggregates
 * columns per group. group_rows ranks each key column's distinct values, sorts the rows by their
 * tuples of ranks, and numbers the groups in that order. Rows with an empty key cell get no group.
 * The aggregates walk a column alongside group_of_row, skipping rows without a group, so the
 * column must come from the grouped table.
 */
#include "data/table_group.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace corvane {

namespace {

double numeric_value(const Cell& c) {
    double v = c.is_bool() ? (c.as_bool() ? 1.0 : 0.0) : c.as_number();
    // Turning -0 into 0 keeps hashing consistent with equality: the two bit patterns differ, but
    // the values compare equal.
    return v == 0 ? 0.0 : v;  // -0 and 0 are one value
}

// This is the kind order used by cell_less: numbers and booleans together, then dates, then texts,
// with empty cells last.
int kind_rank(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Number:
        case Cell::Kind::Bool: return 0;
        case Cell::Kind::DateTime: return 1;
        case Cell::Kind::Text: return 2;
        case Cell::Kind::Empty: return 3;
    }
    return 3;
}

}  // namespace

std::size_t CellHash::operator()(const Cell& c) const {
    switch (c.kind()) {
        case Cell::Kind::Empty: return 0x9e3779b9u;
        // Hashes the bit pattern of the normalised value, so 0 and -0 land in the same bucket.
        case Cell::Kind::Number: return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(numeric_value(c)));
        case Cell::Kind::Bool: return std::hash<bool>{}(c.as_bool()) + 7;
        case Cell::Kind::DateTime: return std::hash<std::int64_t>{}(c.as_datetime()) ^ 0x5bd1e995u;
        case Cell::Kind::Text: return std::hash<std::string_view>{}(c.as_text());
    }
    return 0;
}

bool CellEqual::operator()(const Cell& a, const Cell& b) const {
    // Cells of different kinds are never equal, so true and 1 stay apart even though cell_less
    // finds neither less than the other.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Cell::Kind::Empty: return true;
        case Cell::Kind::Number: return numeric_value(a) == numeric_value(b);
        case Cell::Kind::Bool: return a.as_bool() == b.as_bool();
        case Cell::Kind::DateTime: return a.as_datetime() == b.as_datetime();
        // Pointer equality is a shortcut for texts from the same pool. Texts from different pools
        // fall back to comparing characters.
        case Cell::Kind::Text: return a.text_ptr() == b.text_ptr() || a.as_text() == b.as_text();
    }
    return false;
}

bool cell_less(const Cell& a, const Cell& b) {
    const int ra = kind_rank(a), rb = kind_rank(b);
    if (ra != rb) return ra < rb;
    switch (ra) {
        case 0: return numeric_value(a) < numeric_value(b);
        case 1: return a.as_datetime() < b.as_datetime();
        // Texts compare byte by byte in std::string_view order.
        case 2: return a.as_text() < b.as_text();
        default: return false;
    }
}

std::vector<std::vector<std::size_t>> Grouping::members() const {
    std::vector<std::vector<std::size_t>> out(group_count());
    // Rows without a group are skipped. Each list comes out in ascending row order.
    for (std::size_t r = 0; r < group_of_row.size(); ++r)
        if (group_of_row[r] != npos) out[group_of_row[r]].push_back(r);
    return out;
}

Grouping group_rows(const Table& table, const std::vector<std::size_t>& key_columns, const ValueSorter& sorter) {
    const std::size_t n = table.row_count();
    Grouping g;
    g.group_of_row.assign(n, Grouping::npos);
    // Each key column's values become their rank in ascending order; a row's key is then a
    // tuple of ranks, and the groups sort by those tuples.
    std::vector<std::vector<std::uint32_t>> ranks;
    std::vector<bool> left_out(n, false);
    for (auto col : key_columns) {
        const auto& cells = table.column(col).cells;
        // ids numbers the distinct values in order of first appearance. values holds one cell for
        // each id.
        std::unordered_map<Cell, std::uint32_t, CellHash, CellEqual> ids;
        std::vector<Cell> values;
        std::vector<std::uint32_t> first_id(n, 0);
        for (std::size_t r = 0; r < n; ++r) {
            if (cells[r].empty()) {
                left_out[r] = true;
                continue;
            }
            auto [it, fresh] = ids.try_emplace(cells[r], static_cast<std::uint32_t>(values.size()));
            if (fresh) values.push_back(cells[r]);
            first_id[r] = it->second;
        }
        std::vector<Cell> sorted = values;
        // A caller's sorter must return only the values it was given, because ids.at() throws
        // std::out_of_range for any other value.
        if (sorter) sorted = sorter(std::move(sorted));
        else std::stable_sort(sorted.begin(), sorted.end(), cell_less);
        std::vector<std::uint32_t> rank_of_id(values.size(), 0);
        // For example, first-seen values 5, 2, 9 (ids 0, 1, 2) sort to 2, 5, 9. rank_of_id is then
        // {1, 0, 2}, and a row holding 5 gets rank 1.
        for (std::size_t i = 0; i < sorted.size(); ++i) rank_of_id[ids.at(sorted[i])] = static_cast<std::uint32_t>(i);
        // Left-out rows still get a rank from id 0, but they are never sorted. The empty check
        // covers a column with no values at all.
        for (std::size_t r = 0; r < n; ++r) first_id[r] = rank_of_id.empty() ? 0 : rank_of_id[first_id[r]];
        ranks.push_back(std::move(first_id));
    }
    std::vector<std::size_t> rows;
    rows.reserve(n);
    // With no key columns, no row is left out and key_less is always false, so all rows form a
    // single group.
    for (std::size_t r = 0; r < n; ++r)
        if (!left_out[r]) rows.push_back(r);
    auto key_less = [&](std::size_t a, std::size_t b) {
        for (const auto& k : ranks)
            if (k[a] != k[b]) return k[a] < k[b];
        return false;
    };
    // A stable sort keeps table order within a group, so first_row holds each group's earliest
    // row.
    std::stable_sort(rows.begin(), rows.end(), key_less);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A new group starts whenever the key rises, so groups are numbered in ascending key
        // order.
        if (i == 0 || key_less(rows[i - 1], rows[i])) g.first_row.push_back(rows[i]);
        g.group_of_row[rows[i]] = g.first_row.size() - 1;
    }
    return g;
}

namespace {

std::vector<Cell> group_extreme(const std::vector<Cell>& column, const Grouping& g, bool greatest,
                                const std::function<bool(const Cell&, const Cell&)>& less) {
    std::vector<Cell> out(g.group_count());
    for (std::size_t r = 0; r < column.size(); ++r) {
        const auto grp = g.group_of_row[r];
        if (grp == Grouping::npos || column[r].empty()) continue;
        Cell& best = out[grp];
        // The first non-empty cell seeds the group's result, and ties keep the earlier row's cell.
        // A group with no non-empty cells stays empty.
        if (best.empty() || (greatest ? less(best, column[r]) : less(column[r], best))) best = column[r];
    }
    return out;
}

}  // namespace

std::vector<Cell> group_max(const std::vector<Cell>& column, const Grouping& g,
                            const std::function<bool(const Cell&, const Cell&)>& less) {
    return group_extreme(column, g, true, less);
}

std::vector<Cell> group_min(const std::vector<Cell>& column, const Grouping& g,
                            const std::function<bool(const Cell&, const Cell&)>& less) {
    return group_extreme(column, g, false, less);
}

std::vector<double> group_sum(const std::vector<Cell>& column, const Grouping& g) {
    std::vector<double> out(g.group_count(), 0.0);
    for (std::size_t r = 0; r < column.size(); ++r) {
        const auto grp = g.group_of_row[r];
        // Only Number cells are added; booleans, dates, texts and empty cells are skipped. A group
        // with no numbers sums to 0.
        if (grp != Grouping::npos && column[r].is_number()) out[grp] += column[r].as_number();
    }
    return out;
}

std::vector<std::vector<Cell>> group_distinct_values(const std::vector<Cell>& column, const Grouping& g) {
    std::vector<std::vector<Cell>> out(g.group_count());
    // One set over (group, value) pairs keeps memory to the distinct pairs.
    struct PairHash {
        std::size_t operator()(const std::pair<std::size_t, Cell>& p) const {
            // Mixes the group index into the value hash so the same value in different groups
            // spreads across buckets.
            return CellHash{}(p.second) * 31 + std::hash<std::size_t>{}(p.first);
        }
    };
    struct PairEqual {
        bool operator()(const std::pair<std::size_t, Cell>& a, const std::pair<std::size_t, Cell>& b) const {
            return a.first == b.first && CellEqual{}(a.second, b.second);
        }
    };
    std::unordered_set<std::pair<std::size_t, Cell>, PairHash, PairEqual> seen;
    for (std::size_t r = 0; r < column.size(); ++r) {
        const auto grp = g.group_of_row[r];
        if (grp == Grouping::npos || column[r].empty()) continue;
        // Each value appears once per group, in the order of its first row.
        if (seen.emplace(grp, column[r]).second) out[grp].push_back(column[r]);
    }
    return out;
}

std::vector<std::size_t> group_distinct_count(const std::vector<Cell>& column, const Grouping& g) {
    const auto values = group_distinct_values(column, g);
    std::vector<std::size_t> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i].size();
    return out;
}

std::vector<Cell> distinct_values(const std::vector<Cell>& column) {
    std::unordered_set<Cell, CellHash, CellEqual> seen;
    std::vector<Cell> out;
    for (const auto& c : column)
        if (!c.empty() && seen.insert(c).second) out.push_back(c);
    return out;
}

}  // namespace corvane
