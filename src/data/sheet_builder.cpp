/*
 * Collects a sheet's cells into per-column stores and then builds the Table. cell() handles the
 * common case inline by appending the next row of a column that is filled from the top; every
 * other cell goes through place(). place() files header cells, decides once which columns to drop,
 * stops at nrows, and stores each cell either in the column's dense run, padding with blanks
 * within a budget, or in its sparse list. finish() checks the grid size against the number of
 * filled cells, names the columns, merges the sparse entries into full columns, and moves the
 * table out, so it comes after the last cell.
 */
#include "data/sheet_builder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "data/limits.h"
#include "data/read_error.h"
#include "data/value_text.h"

namespace corvane {

SheetBuilder::SheetBuilder(const ReadOptions& options, StringPoolPtr pool)
    : header_row_(options.header_row),
      nrows_(options.nrows),
      table_(pool ? Table(std::move(pool)) : Table()),
      keep_column_(options.header_row ? options.keep_column : nullptr) {
    // A limit of zero rows makes the builder full from the start: every cell is ignored and full()
    // tells the reader to stop at once.
    if (nrows_ && *nrows_ == 0) full_ = true;
    first_data_row_ = first_data_row();
    // Without a header row every row is data; with one, the header and the rows above it are not.
    fast_row_floor_ = header_row_ ? static_cast<std::size_t>(std::max(*header_row_, 0)) : 0;
}

std::size_t SheetBuilder::first_data_row() const {
    // For example, header row 1 gives first data row 2. Without a header, sheet row 1 is data row
    // 0.
    return header_row_ ? static_cast<std::size_t>(*header_row_) + 1 : 1;
}

std::size_t SheetBuilder::data_index(std::size_t row) const {
    // Zero-based data row of a sheet row, the header row and the rows above it excluded.
    return row - first_data_row();
}

// Blanks the dense runs may hold between the cells filled so far.
std::size_t SheetBuilder::padding_budget() const {
    // The budget grows with the cells filled: kMaxGridPerFilledCell slots per filled cell,
    // counting one for the cell being placed, and never less than kMinGridCells.
    return static_cast<std::size_t>(
        std::max<std::uint64_t>(limits::kMinGridCells, limits::kMaxGridPerFilledCell * (filled_ + 1)));
}

void SheetBuilder::decide_columns() {
    columns_decided_ = true;
    if (!keep_column_) return;
    // The vector is sized to every possible column, so dropped() also answers for columns beyond
    // the header.
    dropped_.assign(limits::kMaxColumns, 0);
    // Columns without a header are left out too: nobody can ask for them by name.
    for (std::size_t i = 0; i < dropped_.size(); ++i)
        dropped_[i] = i >= header_.size() || !keep_column_(text_form(header_[i]));
}

void SheetBuilder::place(std::size_t row, std::size_t col, Cell value) {
    if (full_) return;
    // This check comes before the header branch, so header cells are bounded as well.
    if (row == 0 || col >= limits::kMaxColumns) throw ReadError("Cella fuori dai limiti del foglio");
    if (header_row_) {
        if (row < static_cast<std::size_t>(*header_row_)) return;
        if (row == static_cast<std::size_t>(*header_row_)) {
            if (col >= header_.size()) header_.resize(col + 1);
            header_[col] = value;
            return;
        }
    }
    // The first data cell fixes which columns are dropped, so all header cells must arrive before
    // it.
    if (!columns_decided_) decide_columns();
    if (dropped(col)) return;
    const std::size_t r = data_index(row);
    // The first cell past the requested rows marks the builder full. The check at the top then
    // ignores every later cell, even one in an earlier row.
    if (nrows_ && r >= *nrows_) {
        full_ = true;
        return;
    }
    // Empty cells are not stored. They use no budget and leave last_nonempty_ unchanged, which is
    // how trailing empty rows drop out.
    if (value.empty()) return;
    if (col >= cols_.size()) cols_.resize(col + 1);
    auto& c = cols_[col];
    if (r < c.dense.size()) {
        c.dense[r] = value;
    } else if (c.sparse.empty() && padded_ + (r + 1 - c.dense.size()) <= padding_budget()) {
        padded_ += r + 1 - c.dense.size();
        c.dense.resize(r + 1);
        c.dense[r] = value;
    } else {
        // Sparse entries keep their arrival order, so for a repeated row the latest entry wins in
        // finish().
        c.sparse.emplace_back(r, value);
    }
    ++filled_;
    if (r + 1 > last_nonempty_) last_nonempty_ = r + 1;
    if (col > last_col_) last_col_ = col;
}

namespace {

// "A", "B" ... "Z", "AA" ... for a zero-based column.
std::string column_letters(std::size_t col) {
    std::string out;
    // This is bijective base 26. For example, col 27 gives c = 28 and the letter 'B'; then c = 1
    // gives 'A'; the result is "AB".
    for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (c - 1) % 26));
    return out;
}

}  // namespace

void SheetBuilder::check_grid(std::size_t rows, std::size_t ncols) const {
    const std::uint64_t grid = static_cast<std::uint64_t>(rows) * ncols;
    // Header cells count as filled too, so a wide header row allows a wider grid.
    const std::uint64_t filled = filled_ + header_.size();
    if (grid <= limits::kMinGridCells || grid <= limits::kMaxGridPerFilledCell * filled) return;
    // The row number in the message is converted back to the sheet's own row numbering, so it
    // matches what the user sees in the file.
    throw ReadError("Foglio troppo grande: " + std::to_string(rows) + " righe per " + std::to_string(ncols) +
                    " colonne, ma solo " + std::to_string(filled_) + " celle piene (ultima riga piena " +
                    std::to_string(rows + first_data_row() - 1) + ", ultima colonna piena " +
                    column_letters(last_col_) +
                    "). Cancellare le celle isolate lontane dai dati e salvare di nuovo il file.");
}

Table SheetBuilder::finish() {
    // rows ends at the last data row that holds a value, so trailing empty rows vanish. ncols
    // still covers header columns that have no data.
    const std::size_t rows = last_nonempty_;
    const std::size_t ncols = std::max(header_.size(), cols_.size());
    check_grid(rows, ncols);
    std::vector<std::string> raw(ncols);
    for (std::size_t i = 0; i < ncols; ++i) {
        if (header_row_) {
            // Header positions that were never set stay empty text and become "Unnamed: i" in
            // header_names.
            if (i < header_.size()) raw[i] = text_form(header_[i]);
        } else {
            raw[i] = std::to_string(i);
        }
    }
    // Without a header row the column numbers serve directly as names, and they cannot collide.
    const auto names = header_row_ ? header_names(raw) : raw;
    // A sheet with no data cells decides its columns only here.
    if (!columns_decided_) decide_columns();
    Table out = std::move(table_);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ncols; ++i) {
        if (dropped(i)) continue;
        ++kept;
        std::vector<Cell> cells;
        if (i < cols_.size()) {
            cells = std::move(cols_[i].dense);
            // The dense run is padded with blanks to the full row count. The sparse entries are
            // then written in arrival order, so later entries replace earlier ones.
            cells.resize(rows);
            for (const auto& [r, v] : cols_[i].sparse) cells[r] = v;
            cols_[i].sparse = {};
        } else {
            cells.resize(rows);
        }
        out.add_column(names[i], std::move(cells));
    }
    // With every column dropped the table has no columns, and its row count is set to 0
    // explicitly.
    if (kept == 0) out.resize_rows(0);
    return out;
}

std::vector<std::string> header_names(const std::vector<std::string>& raw) {
    std::vector<std::string> names(raw.size());
    // Blankness is checked on the raw text. For example, a blank at index 2 gives "Unnamed: 2".
    for (std::size_t i = 0; i < raw.size(); ++i)
        names[i] = raw[i].empty() ? "Unnamed: " + std::to_string(i) : raw[i];
    // Repeats become "{name}.{k}", k counting from 1, skipping names already taken.
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, int> counts;
    for (auto& n : names) {
        // Only names earlier in the list count as taken. For example, "a", "a", "a.1", "a" become
        // "a", "a.1", "a.1.1", "a.2".
        if (!used.count(n)) {
            used.insert(n);
            continue;
        }
        int& k = counts[n];
        std::string candidate;
        do {
            candidate = n + "." + std::to_string(++k);
        } while (used.count(candidate));
        used.insert(candidate);
        n = candidate;
    }
    return names;
}

std::size_t select_sheet(const std::vector<std::string>& names, const ReadOptions& options) {
    if (names.empty()) throw ReadError("La cartella di lavoro non contiene fogli");
    if (auto* byi = std::get_if<SheetByIndex>(&options.sheet)) {
        // The index is rejected both below zero and past the end. names.size() - 1 cannot wrap
        // because an empty list has already thrown.
        if (byi->index < 0 || static_cast<std::size_t>(byi->index) >= names.size())
            throw ReadError("Foglio " + std::to_string(byi->index) + " non trovato: i fogli si contano da 0 e il file ne ha " +
                            std::to_string(names.size()) + " (indici validi da 0 a " + std::to_string(names.size() - 1) + ")");
        return static_cast<std::size_t>(byi->index);
    }
    if (auto* byn = std::get_if<SheetByName>(&options.sheet)) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == byn->name) return i;
        throw ReadError("Foglio '" + byn->name + "' non trovato");
    }
    // With no selection set, the first sheet is used.
    return 0;
}

}  // namespace corvane
