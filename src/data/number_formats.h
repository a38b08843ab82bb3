#pragma once
// Which spreadsheet number formats show a number as a date or time.
#include <string_view>

namespace corvane {

// Built-in ids 14-22 and 45-47 are dates and times.
bool is_builtin_date_format(int id);
// A custom format code is a date/time when it holds y, m, d, h or s outside quoted text,
// [...] sections (colours, locales such as [$-410]) and escaped characters.
bool is_date_format_code(std::string_view code);

}  // namespace corvane
