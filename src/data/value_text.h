#pragma once
// The text form of a value: what tables show, searches compare and messages quote.
#include <optional>
#include <string>
#include <string_view>

#include "data/cell.h"

namespace corvane {

// Whole numbers without a decimal part ("1001"), other numbers in the shortest form that
// reads back the same ("0.375"); texts as they are; date-times "yyyy-mm-dd HH:MM:SS";
// booleans "True"/"False"; an empty cell gives the empty text.
std::string text_form(const Cell& c);
std::string number_text(double v);
// True for an empty cell or one whose text form is blank (only a text can be): the same as
// trim_view(text_form(c)).empty(), without making the text.
bool blank_cell(const Cell& c);

// Reads a decimal number with optional sign, decimal point and exponent, blanks around allowed.
std::optional<double> parse_number(std::string_view s);
// Reads a whole number, blanks around allowed ("28", " -3 ").
std::optional<long long> parse_integer(std::string_view s);

std::string_view trim_view(std::string_view s);
std::string trim(std::string_view s);
std::string to_lower_ascii(std::string_view s);
// Lowercase and uppercase for any script (UTF-8 in, UTF-8 out).
std::string to_lower(std::string_view s);
std::string to_upper(std::string_view s);

// "%.{decimals}f" with a dot.
std::string fixed(double v, int decimals);

}  // namespace corvane
