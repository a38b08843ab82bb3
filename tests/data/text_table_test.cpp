/*
 * Checks how a table is printed as text. Values are right-aligned under their headers, a missing
 * date prints as NaT and any other missing value as NaN. A date column shows the time of day on
 * every row once any of its dates has one.
 */
#include <gtest/gtest.h>

#include "data/text_table.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;

TEST(TextTable, AlignsColumnsUnderHeadersAndMarksMissingValues) {
    const Table t = make_table({"code", "dos", "età"}, {
                                                           {101, Date{2023, 3, 1}, "settanta"},
                                                           {"A-107", nullptr, nullptr},
                                                       });
    EXPECT_EQ(text_table(t),
              " code         dos       età\n"
              "  101  2023-03-01  settanta\n"
              "A-107         NaT       NaN");
}

TEST(TextTable, KeepsTheTimeWhenAnyDateHasOne) {
    const Table t = make_table({"dos"}, {{Date{2023, 3, 1}}, {Date{2023, 3, 2, 12}}});
    // The first date is printed as 00:00:00 only because the second row carries a time.
    EXPECT_EQ(text_table(t), "                dos\n2023-03-01 00:00:00\n2023-03-02 12:00:00");
}
