/*
 * Checks the date helpers: reading dates from text in day-first and month-first order, whole days
 * between two instants, dd/mm/yyyy formatting and Excel serial numbers in both date systems.
 * Results are compared as text, so a failed case prints a readable date.
 */
#include <gtest/gtest.h>

#include "data/dates.h"

using namespace corvane;

namespace {
// An empty result prints as "none", the word the tables below use for text that must not parse.
std::string show(std::optional<std::int64_t> ms) { return ms ? format_iso_datetime(*ms) : "none"; }
}  // namespace

TEST(DateParser, ReadsEachFormatInBothModes) {
    // The two expected columns differ only where either of the first two numbers could be the
    // month, as in 03/04/2024. Results show whole seconds, so the .250 never appears.
    struct Case {
        const char* text;
        const char* day_first;
        const char* month_first;
    } cases[] = {
        {"2024-03-01", "2024-03-01 00:00:00", "2024-03-01 00:00:00"},
        {" 2024-03-01 12:30 ", "2024-03-01 12:30:00", "2024-03-01 12:30:00"},
        {"2024-03-01T12:30:15", "2024-03-01 12:30:15", "2024-03-01 12:30:15"},
        {"2024-03-01 08:05:09.250", "2024-03-01 08:05:09", "2024-03-01 08:05:09"},
        {"03/04/2024", "2024-04-03 00:00:00", "2024-03-04 00:00:00"},
        {"13/04/2024", "2024-04-13 00:00:00", "2024-04-13 00:00:00"},  // only readable day first
        {"04/13/2024", "none", "2024-04-13 00:00:00"},
        {"3-4-2024", "2024-04-03 00:00:00", "2024-03-04 00:00:00"},
        {"03.04.2024 10:00", "2024-04-03 10:00:00", "2024-03-04 10:00:00"},
        {"29/02/2024", "2024-02-29 00:00:00", "2024-02-29 00:00:00"},
        {"29/02/2023", "none", "none"},
        {"31/02/2024", "none", "none"},
        {"2024-13-01", "none", "none"},
        {"03/04/24", "none", "none"},
        {"03/04/2024 25:00", "none", "none"},
        {"abc", "none", "none"},
        {"", "none", "none"},
        {"2024-03-01x", "none", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(parse_date_text(c.text, DateOrder::DayFirst)), c.day_first) << c.text;
        EXPECT_EQ(show(parse_date_text(c.text, DateOrder::MonthFirst)), c.month_first) << c.text;
    }
}

// Whole days are the days elapsed, rounded down, not the calendar days between the two dates.
TEST(DateArithmetic, WholeDaysAreTheDaysElapsed) {
    // Traced: noon on the 1st to midnight on the 4th is 2.5 days, giving 2. 2024 is a leap year,
    // so 31 December to 31 December is 366. Twelve hours back is -0.5, rounded down to -1.
    struct Case {
        std::int64_t from, to, days;
    } cases[] = {
        {make_datetime(2024, 1, 1, 23, 59), make_datetime(2024, 1, 2, 0, 1), 0},
        {make_datetime(2024, 1, 1, 12), make_datetime(2024, 1, 4), 2},
        {make_datetime(2024, 1, 1), make_datetime(2024, 1, 4), 3},
        {make_datetime(2023, 12, 31), make_datetime(2024, 12, 31), 366},
        {make_datetime(1960, 5, 1, 12), make_datetime(1960, 5, 1), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_days_between(c.from, c.to), c.days) << c.from << " " << c.to;
    EXPECT_EQ(format_dd_mm_yyyy(make_datetime(1956, 9, 21, 13)), "21/09/1956");
    EXPECT_EQ(format_dd_mm_yyyy(make_datetime(2024, 2, 29), '-'), "29-02-2024");
}

// Serial 60 is the 29 February 1900 that the 1900 system counts although it never existed, so 59
// and 61 fall on consecutive real days. The .5 adds twelve hours, and the true flag reads 43837 in
// the 1904 system.
TEST(ExcelSerials, BothDateSystemsAndThePhantomLeapDay) {
    EXPECT_EQ(format_iso_datetime(excel_serial_to_ms(1, false)), "1900-01-01 00:00:00");
    EXPECT_EQ(format_iso_datetime(excel_serial_to_ms(59, false)), "1900-02-28 00:00:00");
    EXPECT_EQ(format_iso_datetime(excel_serial_to_ms(61, false)), "1900-03-01 00:00:00");
    EXPECT_EQ(format_iso_datetime(excel_serial_to_ms(45000.5, false)), "2023-03-15 12:00:00");
    EXPECT_EQ(format_iso_datetime(excel_serial_to_ms(43837, true)), "2024-01-08 00:00:00");
}
