#pragma once
// The one workbook-reading operation of the suite: the chosen reader, then the single-delivery
// read filter. When the exclusion is on and the path read is the universal file, the rows whose
// single-delivery value is "yes" are left out, whichever tool reads it.
#include <string>
#include <vector>

#include "data/read_options.h"
#include "data/table.h"

namespace corvane {

Table read_workbook(const std::string& path, const ReadOptions& options = {});
// All sheets at once, in workbook order; the filter is not applied to a set of tables.
std::vector<NamedTable> read_workbook_all(const std::string& path, const ReadOptions& options = {});

// The filter itself: drops the rows whose value in the first column with the raw header
// "single delivery"/"single_delivery" (trimmed, any case) reads "yes".
Table drop_single_delivery_rows(const Table& table);
// True when the filter applies to a read of `path` now.
bool single_delivery_filter_applies(const std::string& path);

}  // namespace corvane
