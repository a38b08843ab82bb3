#pragma once
// Streaming reader of xlsx workbooks (libzip + expat). Bounded: refuses zip bombs, XML with a
// DTD and oversized shared-string tables; every malformed file gives a ReadError.
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

Table read_xlsx(const std::string& path, const ReadOptions& options = {});
std::vector<NamedTable> read_xlsx_all(const std::string& path, const ReadOptions& options = {});
std::vector<std::string> xlsx_sheet_names(const std::string& path);

}  // namespace corvane
