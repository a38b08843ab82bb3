#pragma once
// Column work shared by the two registry loaders: date columns written as texts, the
// `Origine` column, rows without a drug, stacking tables by column name, renaming.
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"
#include "registries/registry_profile.h"

namespace corvane {

// Each date column of the tool (is_date_column) becomes texts "dd/mm/yyyy": date-times and
// texts read day first; anything unreadable, and missing cells, become the empty text.
void format_dates(Table& table, const RegistryProfile& profile);

// The first column named "farmaco" in any case, names compared as they stand.
std::optional<std::size_t> find_farmaco_column(const Table& table);

// Drops the rows without a drug (missing, or a text that is empty once trimmed) when the table
// has a drug column, then the rows in which every cell is missing. Gives the number dropped.
std::size_t drop_rows_without_drug(Table& table);
// Drops the rows in which every cell is missing. Gives the number dropped.
std::size_t drop_empty_rows(Table& table);

enum class ColumnPlace { First, Last };
// Sets the column `Origine` to `value` on every row, as the first or the last column (an
// existing column of that name is replaced).
void set_origin_column(Table& table, const std::string& value, ColumnPlace place);

// Renames a column. When another column already has the new name, the two become one if no
// row holds a value in both (the other's values fill the gaps); otherwise the column is named
// "{name}.{k}" with the first free k.
void rename_column(Table& table, std::size_t col, const std::string& name);
// Every column name trimmed (through rename_column).
void trim_column_names(Table& table);

// The rows of each table in turn; columns in order of first appearance, matched by exact name.
// A row has no value in the columns its own table lacks.
Table stack_tables(const std::vector<const Table*>& tables);

// The rows whose `Origine` text starts (or does not start) with `prefix`.
Table rows_by_origin_prefix(const Table& table, std::string_view prefix, bool starting);

}  // namespace corvane
