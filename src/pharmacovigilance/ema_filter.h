#pragma once
// Filtering and sorting the EMA lists. A filter text is compared as plain text, lower-cased and
// not trimmed (a blank counts; parentheses, points, plus signs and asterisks match themselves).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace corvane {

// Where a filter text must be found: in the row's search text (every cell's text, empty ones as
// empty text, joined by single blanks, so a match may span two neighbouring cells), or within
// the text of one cell.
enum class MatchScope { Row, Cell };

// The lower-case texts of a table, built once at load: one per row or one per cell.
class EmaSearchIndex {
public:
    EmaSearchIndex() = default;
    EmaSearchIndex(const Table& table, MatchScope scope);

    std::size_t rows() const { return rows_; }
    // True when the lower-case `needle` is in the row (by the index's scope).
    bool matches(std::size_t row, std::string_view needle) const;
    // The search text of a row (row scope) or of one cell (cell scope: row-major position).
    std::string_view text(std::size_t i) const { return std::string_view(buffer_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]); }

private:
    MatchScope scope_ = MatchScope::Row;
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::string buffer_;
    std::vector<std::size_t> offsets_{0};
};

// The rows (in file order) that hold filter 1 or filter 2; with both empty every row; an empty
// filter matches nothing. Upper- and lower-case letters of any script are one.
std::vector<std::size_t> filter_rows(const EmaSearchIndex& index, std::string_view filter1, std::string_view filter2);

// `rows` in ascending order of their cells in column `col`: numbers by value, texts by
// character code, date-times by time, mixed kinds by their text forms; when every non-empty cell
// reads as a date (day first: "01/06/2021"), by date; empty cells last; equal values keep their
// order.
std::vector<std::size_t> sort_rows(const Table& table, std::size_t col, const std::vector<std::size_t>& rows);

}  // namespace corvane
