#pragma once
// A table as plain aligned text: a header line with the column names, then one line per row,
// each column aligned under its header, no row numbers. Missing values show as NaN, or NaT in a
// column of dates.
#include <string>

#include "data/table.h"

namespace corvane {

std::string text_table(const Table& table);

}  // namespace corvane
