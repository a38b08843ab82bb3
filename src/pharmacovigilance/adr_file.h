#pragma once
// Reading the files of the ADR tools: a path ending ".csv" is comma-separated UTF-8 text, any
// other path a workbook whose first sheet is read through read_workbook.
#include <string>

#include "data/table.h"

namespace corvane {

// `header_row` is one-based; the rows above it are skipped.
Table read_adr_file(const std::string& path, int header_row = 1);

bool is_csv_path(const std::string& path);

}  // namespace corvane
