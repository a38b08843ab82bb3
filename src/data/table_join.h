#pragma once
// Joins of two tables on one key column each. A missing key matches nothing: a left join keeps
// its row with empty right-hand columns, an inner join drops it. Rows keep the left table's
// order; a key that repeats on the right repeats the left row, once per match in right order.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace corvane {

enum class JoinKind { Left, Inner };

// All left columns under their own names, then the right columns; a right column whose name
// the left already uses gets `suffix`. When both keys have the same name the right key column
// is left out, so the key appears once.
Table join_tables(const Table& left, const Table& right, std::size_t left_key, std::size_t right_key, JoinKind kind,
                  std::string_view suffix);

// The column names join_tables would give, without joining.
std::vector<std::string> joined_column_names(const Table& left, const Table& right, std::size_t left_key,
                                             std::size_t right_key, std::string_view suffix);

}  // namespace corvane
