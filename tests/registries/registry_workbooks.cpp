/*
 * Writes test workbooks through the xlsx writer and reads loaded tables back as text.
 * write_workbook makes one sheet per SheetRows entry and writes each cell according to the type
 * its value holds; temp_path and table_rows help tests place files and compare results.
 */
#include "registries/registry_workbooks.h"

#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "support/make_xlsx.h"

namespace corvane::test {

void write_workbook(const std::string& path, const std::vector<SheetRows>& sheets) {
    XlsxWorkbook wb(path);
    // One day-first format shared by every date cell, so a date is stored as a real date but shown
    // like 15/03/2024.
    const XlsxStyle date_style{.number_format = std::string("DD/MM/YYYY")};
    for (const auto& s : sheets) {
        XlsxSheet& sheet = wb.add_sheet(s.name);
        for (std::size_t r = 0; r < s.rows.size(); ++r)
            for (std::size_t c = 0; c < s.rows[r].size(); ++c) {
                const auto& v = s.rows[r][c].v;
                const auto row = static_cast<std::uint32_t>(r);
                const auto col = static_cast<std::uint16_t>(c);
                // The chain picks the writer by the type held; a value of any other kind writes
                // nothing, which leaves the cell blank.
                if (auto* d = std::get_if<double>(&v)) sheet.write_number(row, col, *d);
                else if (auto* t = std::get_if<std::string>(&v)) sheet.write_text(row, col, *t);
                else if (auto* dt = std::get_if<Date>(&v))
                    sheet.write_datetime(row, col, make_datetime(dt->y, dt->m, dt->d, dt->h), date_style);
                else if (auto* b = std::get_if<bool>(&v)) sheet.write_bool(row, col, *b);
            }
    }
    // Nothing is saved until every sheet has been filled.
    wb.save();
}

std::string temp_path(const std::string& name) { return temp_dir() + "/" + name; }

std::vector<std::vector<std::string>> table_rows(const Table& t) {
    std::vector<std::vector<std::string>> out(t.row_count());
    for (std::size_t r = 0; r < t.row_count(); ++r)
        for (std::size_t c = 0; c < t.column_count(); ++c) out[r].push_back(text_form(t.at(r, c)));
    return out;
}

}  // namespace corvane::test
