/*
 * Flattens the table's lower-cased texts into one buffer. Entry i is the slice between offsets_[i]
 * and offsets_[i+1], and offsets_ starts with a 0. Row scope stores one entry per row; cell scope
 * stores one entry per cell, in row-major order. filter_rows scans these entries. sort_rows reads
 * the table itself and tries the date order first.
 */
#include "pharmacovigilance/ema_filter.h"

#include <algorithm>

#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane {

EmaSearchIndex::EmaSearchIndex(const Table& table, MatchScope scope)
    : scope_(scope), rows_(table.row_count()), cols_(table.column_count()) {
    // Reserves one offset per entry plus the leading 0 that is already present.
    offsets_.reserve(scope == MatchScope::Row ? rows_ + 1 : rows_ * cols_ + 1);
    std::string row_text;
    for (std::size_t r = 0; r < rows_; ++r) {
        if (scope == MatchScope::Row) {
            row_text.clear();
            for (std::size_t c = 0; c < cols_; ++c) {
                // The blank goes in even beside an empty cell, so cells "a", "" and "b" read "a
                // b"; a needle can therefore span two neighbouring cells.
                if (c) row_text += ' ';
                const Cell& cell = table.at(r, c);
                if (cell.is_text()) row_text += cell.as_text();
                else if (!cell.empty()) row_text += text_form(cell);
            }
            buffer_ += to_lower(row_text);
            offsets_.push_back(buffer_.size());
        } else {
            for (std::size_t c = 0; c < cols_; ++c) {
                const Cell& cell = table.at(r, c);
                // An empty cell still pushes an offset equal to the previous one, giving it an
                // empty slice, so entry positions stay row * cols + col.
                if (!cell.empty()) buffer_ += to_lower(cell.is_text() ? std::string(cell.as_text()) : text_form(cell));
                offsets_.push_back(buffer_.size());
            }
        }
    }
}

bool EmaSearchIndex::matches(std::size_t row, std::string_view needle) const {
    if (scope_ == MatchScope::Row) return text(row).find(needle) != std::string_view::npos;
    for (std::size_t c = 0; c < cols_; ++c)
        if (text(row * cols_ + c).find(needle) != std::string_view::npos) return true;
    return false;
}

std::vector<std::size_t> filter_rows(const EmaSearchIndex& index, std::string_view filter1, std::string_view filter2) {
    std::vector<std::size_t> rows;
    // Only when both filters are empty is every row returned. With just one empty filter, that
    // filter is skipped in the test below and matches nothing.
    if (filter1.empty() && filter2.empty()) {
        rows.resize(index.rows());
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = r;
        return rows;
    }
    // The needles are lower-cased once and not trimmed; the index texts are already lower-case.
    const std::string t1 = to_lower(filter1), t2 = to_lower(filter2);
    for (std::size_t r = 0; r < index.rows(); ++r)
        if ((!t1.empty() && index.matches(r, t1)) || (!t2.empty() && index.matches(r, t2))) rows.push_back(r);
    return rows;
}

std::vector<std::size_t> sort_rows(const Table& table, std::size_t col, const std::vector<std::size_t>& rows) {
    std::vector<Cell> keys;
    std::vector<std::size_t> keyed, empty;
    keys.reserve(rows.size());
    keyed.reserve(rows.size());
    for (std::size_t r : rows) {
        const Cell& cell = table.at(r, col);
        // Empty cells are set aside and appended at the end in their incoming order, whatever
        // order the keyed cells take.
        if (cell.empty()) {
            empty.push_back(r);
        } else {
            keys.push_back(cell);
            keyed.push_back(r);
        }
    }
    std::vector<std::size_t> out;
    out.reserve(rows.size());
    // A column whose cells all read as dates, day first ("01/06/2021"), sorts by date, not as text.
    std::vector<std::pair<std::int64_t, std::size_t>> dates;
    dates.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto ms = cell_to_datetime(keys[i], DateOrder::DayFirst);
        // The first cell that is not a date stops the loop, which leaves dates shorter than keys
        // and selects the general sort.
        if (!ms) break;
        dates.emplace_back(*ms, keyed[i]);
    }
    // The date order needs every non-empty cell to parse as a date; with no keys at all the
    // general branch runs on an empty list.
    if (!keys.empty() && dates.size() == keys.size()) {
        // A stable sort keeps equal dates in their incoming order.
        std::stable_sort(dates.begin(), dates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& d : dates) out.push_back(d.second);
    } else {
        // safe_sort_order gives positions in keys, and keyed maps each position back to its table
        // row.
        for (std::size_t i : safe_sort_order(keys)) out.push_back(keyed[i]);
    }
    out.insert(out.end(), empty.begin(), empty.end());
    return out;
}

}  // namespace corvane
