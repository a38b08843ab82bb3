#pragma once
// Workbooks shaped like the agency's registry files, written for tests: several named sheets,
// texts, numbers and real date cells.
#include <string>
#include <utility>
#include <vector>

#include "support/make_table.h"

namespace corvane::test {

using Rows = std::vector<std::vector<V>>;
struct SheetRows {
    std::string name;
    Rows rows;  // the first row is usually the header
};

// Writes an xlsx workbook with these sheets; date cells get a day-first date format.
void write_workbook(const std::string& path, const std::vector<SheetRows>& sheets);
// A path in a fresh temporary folder.
std::string temp_path(const std::string& name);

// All cell texts of a table, row by row, as the registry tables show them.
std::vector<std::vector<std::string>> table_rows(const Table& t);

}  // namespace corvane::test
