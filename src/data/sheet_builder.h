#pragma once
// Turns a stream of cells, row by row, into a Table: skips the rows above the header row,
// names the columns (blank headers "Unnamed: {i}", repeated ones "{name}.{k}"), drops the
// empty rows at the end and stops after the requested number of rows.
// Cells are kept without padding where they lie far apart (a stray cell far from the data
// costs its own size, not a column of blanks up to it); finish() lays out the whole grid only
// when it is not out of all proportion to the cells filled, and otherwise says the sheet is too
// large.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/limits.h"
#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

class SheetBuilder {
public:
    SheetBuilder(const ReadOptions& options, StringPoolPtr pool = nullptr);

    // Rows are one-based, columns zero-based; a later cell at the same place replaces the
    // earlier one. A row of 0 or a column past the last one a sheet can have is a ReadError.
    void cell(std::size_t row, std::size_t col, Cell value) {
        // The usual case, kept inline: the next data row of a column filled from the top.
        if (!full_ && row > fast_row_floor_ && !nrows_ && !value.empty() && col < cols_.size() && !dropped(col)) {
            auto& c = cols_[col];
            const std::size_t r = row - first_data_row_;
            if (r == c.dense.size() && c.sparse.empty()) {
                c.dense.push_back(value);
                ++padded_;
                ++filled_;
                if (r + 1 > last_nonempty_) last_nonempty_ = r + 1;
                if (col > last_col_) last_col_ = col;
                return;
            }
        }
        place(row, col, value);
    }
    Cell text(std::string_view s) { return table_.make_text(s); }
    // A text in a column: a repeat of the column's previous text costs a comparison, not a lookup.
    Cell text_in_column(std::size_t col, std::string_view s) {
        if (col < last_text_.size() && last_text_[col] && *last_text_[col] == s) return Cell::text(last_text_[col]);
        const Cell c = table_.make_text(s);
        if (c.is_text() && col < limits::kMaxColumns) {
            if (col >= last_text_.size()) last_text_.resize(col + 1, nullptr);
            last_text_[col] = c.text_ptr();
        }
        return c;
    }
    // True once the requested number of rows is complete: the reader may stop.
    bool full() const { return full_; }
    Table& table() { return table_; }
    Table finish();

private:
    // The cells of one column: a run from the first data row without gaps wider than the
    // padding budget allows, then whatever lies further down, as (data row, cell) pairs in
    // the order they came.
    struct ColumnCells {
        std::vector<Cell> dense;
        std::vector<std::pair<std::size_t, Cell>> sparse;
    };

    void place(std::size_t row, std::size_t col, Cell value);
    // Whether the column is left out (known once the header row is complete).
    bool dropped(std::size_t col) const { return col < dropped_.size() && dropped_[col]; }
    void decide_columns();
    std::size_t data_index(std::size_t row) const;
    std::size_t first_data_row() const;
    std::size_t padding_budget() const;
    void check_grid(std::size_t rows, std::size_t ncols) const;

    std::optional<int> header_row_;
    std::optional<std::size_t> nrows_;
    Table table_;
    std::vector<Cell> header_;
    std::function<bool(const std::string&)> keep_column_;
    std::vector<char> dropped_;   // per column, from keep_column_ and the header row
    bool columns_decided_ = false;
    std::vector<ColumnCells> cols_;
    std::vector<const std::string*> last_text_;  // each column's latest text
    std::size_t first_data_row_ = 1;              // the sheet row of data row 0
    std::size_t fast_row_floor_ = 0;              // rows above this one take the general path
    std::size_t last_nonempty_ = 0;   // data rows up to the last one that holds a value
    std::size_t filled_ = 0;          // cells stored (a replaced one counts again)
    std::size_t padded_ = 0;          // cells of all dense runs, blanks included
    std::size_t last_col_ = 0;        // the rightmost column that holds a value
    bool full_ = false;
};

// Index of the sheet that the options ask for among the workbook's sheets (the first when
// unset); a ReadError when there is none such.
std::size_t select_sheet(const std::vector<std::string>& names, const ReadOptions& options);

// Names for a header row: text forms, "Unnamed: {i}" for blanks, "{name}.{k}" for repeats.
std::vector<std::string> header_names(const std::vector<std::string>& raw);

}  // namespace corvane
