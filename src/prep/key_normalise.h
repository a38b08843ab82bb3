#pragma once
// Join keys as comparable texts: "00123", " 123" and the number 123.0 all become "123",
// "abc" becomes "ABC", "000" becomes "0". A missing key stays missing and matches nothing.
#include <string>

#include "data/cell.h"
#include "data/table.h"

namespace corvane::prep {

// The text form, trimmed, upper-cased, a final ".0" removed, leading zeros removed; an empty
// result becomes "0".
std::string robust_normalize(const Cell& value);
// A copy of the table whose column `key` holds the normalised keys.
Table with_normalized_key(const Table& table, std::size_t key);

}  // namespace corvane::prep
