#pragma once
// The statistics line and the report bands of the rows shown by the line-listing tool.
#include <cstddef>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

inline constexpr const char* kPtEmptyStatistics = "Reazioni: 0 | Schede: 0 | Gravi: 0 | Inserimento: - | Reazione: -";

// The span of dd/mm/yyyy (or mm/yyyy, taken as the first of the month) texts: "-" without a
// date, the single date when all are equal, "{min} al {max}" otherwise.
std::string get_range(const std::vector<std::string>& values);

// "Reazioni: {rows} | Schede: {distinct codes} | Gravi: {rows with "(G)"} | Inserimento: {range}
// | Reazione: {range}".
std::string pt_statistics(const Table& table, const std::vector<std::size_t>& rows);

// 0 for the first row; flips each time "codice rnf" differs from the previous row's.
std::vector<int> report_bands(const Table& table, const std::vector<std::size_t>& rows);

}  // namespace corvane
