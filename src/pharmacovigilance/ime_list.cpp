/*
 * Reads the workbook without a header row, takes the row-12 texts as headings, and drops trailing
 * blank headings and trailing blank data rows. It then copies the slice of each remaining column
 * into a new table on the sheet's pool. The A6 and A10 texts are read from the same raw sheet.
 */
#include "pharmacovigilance/ime_list.h"

#include <algorithm>

#include "data/sheet_builder.h"
#include "data/value_text.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {

constexpr std::size_t kHeadingRow = 11;  // row 12, zero-based

std::string first_column_text(const Table& sheet, std::size_t row) {
    // A sheet with too few rows gives "N/A"; one that has rows but no columns gives an empty text.
    if (sheet.row_count() <= row) return "N/A";
    return sheet.column_count() ? text_form(sheet.at(row, 0)) : std::string();
}

}  // namespace

ImeList read_ime_list(const std::string& path) {
    ReadOptions options;
    options.header_row = std::nullopt;  // rows as they are: A6 and A10, then the headings
    const Table sheet = read_workbook(path, options);

    std::vector<std::string> headings;
    if (sheet.row_count() > kHeadingRow)
        for (std::size_t c = 0; c < sheet.column_count(); ++c) headings.push_back(text_form(sheet.at(kHeadingRow, c)));
    while (!headings.empty() && headings.back().empty()) headings.pop_back();

    const std::size_t ncols = headings.size();
    std::size_t end = sheet.row_count();
    // Checks only the headed columns, so a stray value to the right of the last heading does not
    // keep a row.
    auto blank_row = [&](std::size_t r) {
        for (std::size_t c = 0; c < ncols; ++c)
            if (!sheet.at(r, c).empty()) return false;
        return true;
    };
    while (end > kHeadingRow + 1 && blank_row(end - 1)) --end;
    // For a sheet of 8 rows, end is 8 and first is 8, so the slice below is empty instead of
    // starting past the cells.
    const std::size_t first = std::min(end, kHeadingRow + 1);

    ImeList ime;
    ime.info_a6 = first_column_text(sheet, 5);
    ime.info_a10 = first_column_text(sheet, 9);
    ime.list.file_name = file_name_of(path);
    Table table(sheet.pool());
    const auto names = header_names(headings);
    for (std::size_t c = 0; c < ncols; ++c) {
        const auto& cells = sheet.column(c).cells;
        // Zero-based rows first to end - 1, that is, sheet rows 13 through the last row that holds
        // data.
        table.add_column(names[c], std::vector<Cell>(cells.begin() + first, cells.begin() + end));
    }
    ime.list.table = std::move(table);
    return ime;
}

std::string info_a6_label(const ImeList& ime) { return "Info (A6): " + ime.info_a6; }
std::string info_a10_label(const ImeList& ime) { return "Info (A10): " + ime.info_a10; }

}  // namespace corvane
