/*
 * Joins two tables in two passes. First a hash index maps each non-missing right key to its right
 * rows. Then a walk over the left keys builds two parallel lists of row indices, one entry per
 * output row, with a sentinel where a left row has no partner. The output columns are gathered
 * from those lists, left columns first. right_columns decides which right columns go in and under
 * what name; join_tables and joined_column_names both use it, so the names they give agree.
 */
#include "data/table_join.h"

#include <algorithm>
#include <unordered_map>

#include "data/table_group.h"

namespace corvane {

namespace {

// The right columns that go into the join, with their names there.
std::vector<std::pair<std::size_t, std::string>> right_columns(const Table& left, const Table& right,
                                                               std::size_t left_key, std::size_t right_key,
                                                               std::string_view suffix) {
    // The right key is dropped only when its name equals the left key's; with different names both
    // key columns stay.
    const bool same_key_name = left.column(left_key).name == right.column(right_key).name;
    std::vector<std::pair<std::size_t, std::string>> out;
    for (std::size_t c = 0; c < right.column_count(); ++c) {
        if (c == right_key && same_key_name) continue;
        std::string name = right.column(c).name;
        // The suffix is added whenever left.find reports a left column of that name.
        if (left.find(name)) name += suffix;
        out.emplace_back(c, std::move(name));
    }
    return out;
}

}  // namespace

std::vector<std::string> joined_column_names(const Table& left, const Table& right, std::size_t left_key,
                                             std::size_t right_key, std::string_view suffix) {
    std::vector<std::string> names = left.column_names();
    for (auto& [c, name] : right_columns(left, right, left_key, right_key, suffix)) names.push_back(std::move(name));
    return names;
}

Table join_tables(const Table& left, const Table& right, std::size_t left_key, std::size_t right_key, JoinKind kind,
                  std::string_view suffix) {
    // The right rows of each key, in right order.
    const auto& rkeys = right.column(right_key).cells;
    // Keys compare by content, so right key 101.0 matches left key 101, while the text "12" does
    // not match the number 12.
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash, CellEqual> rows_of_key;
    for (std::size_t r = 0; r < rkeys.size(); ++r)
        if (!rkeys[r].empty()) rows_of_key[rkeys[r]].push_back(r);

    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> left_rows, right_rows;
    left_rows.reserve(left.row_count());
    right_rows.reserve(left.row_count());
    const auto& lkeys = left.column(left_key).cells;
    for (std::size_t r = 0; r < lkeys.size(); ++r) {
        const std::vector<std::size_t>* matches = nullptr;
        if (!lkeys[r].empty()) {
            auto it = rows_of_key.find(lkeys[r]);
            if (it != rows_of_key.end()) matches = &it->second;
        }
        if (!matches) {
            // Example with left keys a, b, a and right keys a, a: the pairs are (0,0) (0,1) (2,0)
            // (2,1), and a left join adds (1, none) after the first two.
            if (kind == JoinKind::Left) {
                left_rows.push_back(r);
                right_rows.push_back(none);
            }
            continue;
        }
        for (auto m : *matches) {
            left_rows.push_back(r);
            right_rows.push_back(m);
        }
    }

    Table out;
    out.share_strings(left);
    out.share_strings(right);
    for (std::size_t c = 0; c < left.column_count(); ++c) {
        const auto& src = left.column(c).cells;
        std::vector<Cell> cells(left_rows.size());
        for (std::size_t i = 0; i < left_rows.size(); ++i) cells[i] = src[left_rows[i]];
        out.add_column(left.column(c).name, std::move(cells));
    }
    for (auto& [c, name] : right_columns(left, right, left_key, right_key, suffix)) {
        const auto& src = right.column(c).cells;
        std::vector<Cell> cells(right_rows.size());
        for (std::size_t i = 0; i < right_rows.size(); ++i)
            if (right_rows[i] != none) cells[i] = src[right_rows[i]];
        out.add_column(std::move(name), std::move(cells));
    }
    if (out.column_count() == 0) out.resize_rows(left_rows.size());
    return out;
}

}  // namespace corvane
