#pragma once
// What the data-preparation subcommands share: a table as {"columns", "rows"}, and column
// lists taken as sets in table order.
#include <string>
#include <vector>

#include "cli/json.h"
#include "data/table.h"

namespace corvane::cli {

// Numbers, texts, date-times "YYYY-MM-DDTHH:MM:SS", null.
Json cell_value_json(const Cell& c);
Json table_rows_json(const Table& t);
Json column_names_json(const std::vector<std::string>& names);
// "A,B" and repeated options -> the named columns among `offered`, in the order of `offered`;
// an unknown name is an error.
std::vector<std::string> columns_in_order(const std::vector<std::string>& values, const std::vector<std::string>& offered);

}  // namespace corvane::cli
