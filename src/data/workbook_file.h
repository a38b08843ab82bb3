#pragma once
// Reads a workbook in whichever format it is (xlsx or xls, told by its first bytes).
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

enum class WorkbookFormat { Xlsx, Xls, Unknown };

WorkbookFormat sniff_workbook_format(const std::string& path);
Table read_workbook_file(const std::string& path, const ReadOptions& options = {});
std::vector<NamedTable> read_workbook_file_all(const std::string& path, const ReadOptions& options = {});

}  // namespace corvane
