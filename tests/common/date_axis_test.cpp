#include "common/date_axis.h"

#include <gtest/gtest.h>

#include "data/dates.h"

namespace corvane::chart {
namespace {

std::vector<std::string> labels(const std::vector<std::int64_t>& ticks) {
    std::vector<std::string> out;
    for (auto t : ticks) out.push_back(format_dd_mm_yyyy(t, '-'));
    return out;
}

TEST(DateAxis, TicksOnFirstDaysOfMonths) {
    using V = std::vector<std::string>;
    struct Case { std::int64_t lo, hi; DateStep step; V expected; };
    const Case cases[] = {
        // Every 6 months: January and July, whatever the range starts on.
        {make_datetime(2022, 11, 15), make_datetime(2024, 2, 1), {6, 0}, V{"01-01-2023", "01-07-2023", "01-01-2024"}},
        // A tick exactly on either end is kept.
        {make_datetime(2023, 7, 1), make_datetime(2024, 1, 1), {6, 0}, V{"01-07-2023", "01-01-2024"}},
        {make_datetime(2023, 12, 20), make_datetime(2024, 3, 5), {1, 0}, V{"01-01-2024", "01-02-2024", "01-03-2024"}},
        {make_datetime(1969, 11, 1), make_datetime(1970, 2, 1), {3, 0}, V{"01-01-1970"}},
        {make_datetime(2024, 2, 27, 12), make_datetime(2024, 3, 2), {0, 1}, V{"28-02-2024", "29-02-2024", "01-03-2024", "02-03-2024"}},
        {make_datetime(2024, 3, 2), make_datetime(2024, 3, 1), {6, 0}, V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(labels(date_ticks(c.lo, c.hi, c.step)), c.expected);
}

TEST(DateAxis, StepAdaptsToZoom) {
    const DateStep six{6, 0};
    // Five years: the 6-month step fits.
    EXPECT_EQ(choose_date_step(make_datetime(2019, 1, 1), make_datetime(2024, 1, 1), six, 20), six);
    // Zoomed to two months: too few 6-monthly ticks, a finer step gives at least two.
    const DateStep fine = choose_date_step(make_datetime(2023, 3, 10), make_datetime(2023, 5, 10), six, 20);
    EXPECT_GE(date_ticks(make_datetime(2023, 3, 10), make_datetime(2023, 5, 10), fine).size(), 2u);
    EXPECT_TRUE(fine.months < 6);
    // Sixty years on a short axis: coarser.
    const DateStep coarse = choose_date_step(make_datetime(1960, 1, 1), make_datetime(2020, 1, 1), six, 10);
    EXPECT_LE(date_ticks(make_datetime(1960, 1, 1), make_datetime(2020, 1, 1), coarse).size(), 10u);
    EXPECT_GT(coarse.months, 6);
}

}  // namespace
}  // namespace corvane::chart
