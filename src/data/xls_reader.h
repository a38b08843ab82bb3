#pragma once
// Reader of legacy .xls workbooks: BIFF8 (Excel 97-2003, also as LibreOffice writes it) and
// BIFF5 (Excel 5.0/95: byte strings in the workbook's code page, no shared-string table) in an
// OLE2 container. Numbers, texts, booleans, dates (by the cell's number format, 1900 and 1904
// systems) and the last computed value of formula cells; error values read as their text
// ("#DIV/0!", "#N/A", ...).
// Bounded: a damaged or hostile file gives a ReadError, never a crash.
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

Table read_xls(const std::string& path, const ReadOptions& options = {});
std::vector<NamedTable> read_xls_all(const std::string& path, const ReadOptions& options = {});
std::vector<std::string> xls_sheet_names(const std::string& path);

}  // namespace corvane
