#pragma once
// Rules shared by the dashboard and the tools that read the universal file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cell.h"
#include "data/table.h"

namespace corvane {

// Lowercase; every character that is not a letter, digit or underscore (any script) becomes an
// underscore; runs of underscores collapse; underscores at both ends go. "PDD (mg)" -> "pdd_mg".
std::string normalize_column_name(std::string_view header);
// Renames every column of the table by that rule; names are not de-duplicated.
Table& normalize_columns(Table& table);

// Ascending natural order (numbers by value, texts by character code); when the items cannot
// all be compared with one another (numbers mixed with texts), by their text forms.
std::vector<Cell> safe_sort(std::vector<Cell> items);
std::vector<std::string> safe_sort(std::vector<std::string> items);
// The comparison safe_sort uses for the given set of items.
bool safe_sort_mixed(const std::vector<Cell>& items);
// The positions of `items` in safe_sort order (equal items keep their order).
std::vector<std::size_t> safe_sort_order(const std::vector<Cell>& items);

// Drug IDs: missing -> ""; a value that reads as a number -> the decimal text of its whole part
// (truncated toward zero); anything else -> its trimmed text form.
std::string clean_id(const Cell& value);

// The drug column: the first column, in table order, whose normalised name is one of the
// synonyms drug_id, drug, farmaco, id_farmaco, atc, molecola, farmaco_id.
std::optional<std::size_t> find_drug_column(const Table& table);
// The distinct cleaned drug IDs in safe_sort order (texts: "10" before "9").
std::vector<std::string> drug_id_list(const Table& table);

// The first column whose lowercased name is `prefix` or starts with it (code, hospital, pdd).
std::optional<std::size_t> find_column_by_prefix(const Table& table, std::string_view prefix);

// Identity of a value for grouping: 101 and 101.0 are one value, the number 101 and the text
// "101" are two.
std::string group_key(const Cell& c);

}  // namespace corvane
