#pragma once
// Turns a stream of cells, row by row, into a Table: skips the rows above the header row,
// names the columns (blank headers "Unnamed: {i}", repeated ones "{name}.{k}"), drops the
// empty rows at the end and stops after the requested number of rows.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

class SheetBuilder {
public:
    SheetBuilder(const ReadOptions& options, StringPoolPtr pool = nullptr);

    // Rows are one-based and must not go backwards; columns are zero-based.
    void cell(std::size_t row, std::size_t col, Cell value);
    Cell text(std::string_view s) { return table_.make_text(s); }
    // True once the requested number of rows is complete: the reader may stop.
    bool full() const { return full_; }
    Table& table() { return table_; }
    Table finish();

private:
    std::size_t data_index(std::size_t row) const;

    std::optional<int> header_row_;
    std::optional<std::size_t> nrows_;
    Table table_;
    std::vector<Cell> header_;
    std::vector<std::vector<Cell>> cols_;
    std::size_t data_rows_ = 0;       // rows seen so far, the blank ones included
    std::size_t last_nonempty_ = 0;   // data rows up to the last one that holds a value
    bool full_ = false;
};

// Index of the sheet that the options ask for among the workbook's sheets (the first when
// unset); a ReadError when there is none such.
std::size_t select_sheet(const std::vector<std::string>& names, const ReadOptions& options);

// Names for a header row: text forms, "Unnamed: {i}" for blanks, "{name}.{k}" for repeats.
std::vector<std::string> header_names(const std::vector<std::string>& raw);

}  // namespace corvane
