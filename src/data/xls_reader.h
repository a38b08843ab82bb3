#pragma once
// Reader of legacy .xls workbooks (BIFF).
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

Table read_xls(const std::string& path, const ReadOptions& options = {});
std::vector<NamedTable> read_xls_all(const std::string& path, const ReadOptions& options = {});

}  // namespace corvane
