#pragma once
// Options shared by every workbook reader: which sheet, which header row, how many rows.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/table.h"

namespace corvane {

struct SheetByIndex { int index = 0; };       // zero-based, in workbook order
struct SheetByName { std::string name; };

struct ReadOptions {
    // The first sheet when unset.
    std::variant<std::monostate, SheetByIndex, SheetByName> sheet;
    // One-based row that holds the headers; rows above it are skipped. None: no header row,
    // the columns are named 0, 1, 2 ...
    std::optional<int> header_row = 1;
    // At most this many data rows.
    std::optional<std::size_t> nrows;
    // With a header row: the columns whose header text this answers false for are left out while
    // reading (a command that needs two columns of thirty does not hold the other 28 in memory);
    // the rows end with the last one that holds a value in a column kept. Unset: every column.
    std::function<bool(const std::string& header)> keep_column;
};

struct NamedTable {
    std::string name;
    Table table;
};

}  // namespace corvane
