#pragma once
// An xlsx workbook read from its parts already inflated in memory (part name -> bytes), by the
// same rules as read_xlsx reads a file: for tools that hold a workbook's parts themselves, and
// for the fuzz targets that damage one part at a time. Parts are handed to the parsers in
// pieces of `chunk` bytes.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

Table read_xlsx_parts(const std::map<std::string, std::string>& parts, const ReadOptions& options = {},
                      std::size_t chunk = 1 << 16);
std::vector<NamedTable> read_xlsx_parts_all(const std::map<std::string, std::string>& parts,
                                            const ReadOptions& options = {}, std::size_t chunk = 1 << 16);

}  // namespace corvane
