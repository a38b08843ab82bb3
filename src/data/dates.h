#pragma once
// Date-times are milliseconds since 1970-01-01 00:00:00 (no time zone). One parser serves
// every tool, in a day-first or a month-first mode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/cell.h"

namespace corvane {

enum class DateOrder { DayFirst, MonthFirst };

struct CivilDate {
    int year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

constexpr std::int64_t kMsPerDay = 86'400'000;

bool valid_civil(int y, unsigned m, unsigned d);
std::int64_t days_from_civil(int y, unsigned m, unsigned d);
CivilDate civil_from_days(std::int64_t days);
std::int64_t make_datetime(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0);
// Whole days since 1970 (rounded down) of a date-time.
std::int64_t day_number(std::int64_t ms);
// Midnight of the same day.
inline std::int64_t floor_to_day(std::int64_t ms) { return day_number(ms) * kMsPerDay; }
// Whole days elapsed from a to b, the difference rounded down: from 12:00 to 00:00 three days
// later is 2 days, not the 3 calendar days between the two dates.
inline std::int64_t whole_days_between(std::int64_t a, std::int64_t b) { return day_number(b - a); }
inline std::int64_t add_days(std::int64_t ms, std::int64_t days) { return ms + days * kMsPerDay; }

// Reads ISO dates and date-times (2024-03-01, 2024-03-01 12:30, 2024-03-01T12:30:15) and
// dd/mm/yyyy, dd-mm-yyyy, dd.mm.yyyy with or without a time. In month-first mode the first two
// numbers are month and day, unless only the day-first reading is a real date. Anything else
// gives nothing.
std::optional<std::int64_t> parse_date_text(std::string_view text, DateOrder order);
// A date-time cell as it is; a text cell through parse_date_text; anything else gives nothing.
std::optional<std::int64_t> cell_to_datetime(const Cell& c, DateOrder order);

// Excel serial day numbers (1900 system counts from 1899-12-30 with serials below 60 one day
// later, as Excel's phantom 29 February 1900 requires; the 1904 system from 1904-01-01).
std::int64_t excel_serial_to_ms(double serial, bool date1904);
// The 1900-system serial of a date-time, the inverse of excel_serial_to_ms. Nothing before
// 1900-01-01 or after 9999-12-31, which Excel cannot show.
std::optional<double> ms_to_excel_serial(std::int64_t ms);

// Formats: "dd/mm/yyyy", "dd-mm-yyyy", "yyyy-mm-dd", "yyyy-mm-dd HH:MM:SS", "yyyy-mm-ddTHH:MM:SS".
std::string format_dd_mm_yyyy(std::int64_t ms, char sep = '/');
std::string format_iso_date(std::int64_t ms);
std::string format_iso_datetime(std::int64_t ms, char sep = ' ');

}  // namespace corvane
