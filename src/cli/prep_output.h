#pragma once
// What the data-preparation subcommands share: a table as {"columns", "rows"}, and column
// lists taken as sets in table order.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/json.h"
#include "data/table.h"

namespace corvane::cli {

// Numbers, texts, date-times "YYYY-MM-DDTHH:MM:SS", null.
Json cell_value_json(const Cell& c);
// Prints one JSON object whose fields are the given values, with "rows" written row by row
// from the table at its place (whole-year tables would not fit a JSON tree in memory).
void print_with_rows(std::ostream& out, const std::vector<std::pair<std::string, Json>>& before, const Table& rows,
                     const std::vector<std::pair<std::string, Json>>& after = {});
Json column_names_json(const std::vector<std::string>& names);
// "A,B" and repeated options -> the named columns among `offered`, in the order of `offered`;
// an unknown name is an error.
std::vector<std::string> columns_in_order(const std::vector<std::string>& values, const std::vector<std::string>& offered);

}  // namespace corvane::cli
