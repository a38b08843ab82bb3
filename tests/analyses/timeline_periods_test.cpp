// The period builder (gap rule, dose-change rule, auto-extension) and the elementary intervals
// with their side-by-side slots, as tables of cases.
#include "analyses/timeline_periods.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/dates.h"

namespace corvane {
namespace {

// Every expected time in the tables is a count of days from this midnight, so cases read as small
// numbers instead of milliseconds.
const std::int64_t kDay0 = make_datetime(2024, 1, 1);
// Scales days to milliseconds and rounds with llround, so half days such as day(0.5) land on an
// exact integer that EXPECT_EQ can compare with the builder's output.
std::int64_t day(double n) { return kDay0 + std::int64_t(std::llround(n * double(kMsPerDay))); }

// The dose defaults to missing, so cases without doses give only start, end and the auto flag.
struct P {  // expected period: start and end in days from kDay0
    double start, end;
    bool is_auto;
    std::optional<double> pdd = std::nullopt;
};

struct PeriodCase {
    const char* name;
    std::vector<Dispensing> dispensings;
    PeriodRule rule;
    std::vector<P> expected;
};

Dispensing at(double d, std::optional<double> pdd = std::nullopt) { return {day(d), pdd}; }
// Arguments go to PeriodRule in order: the gap G in days, the cycle length in days, and whether
// dose changes split periods.
PeriodRule gap(int g, int cycle = 28, bool pdd = false) { return {g, cycle, pdd}; }

TEST(TimelinePeriods, BuilderCases) {
    // As the cases read, a dispensing more than G whole days after the period's last date opens a
    // new period. A period whose first and last timestamps coincide is marked auto and lasts one
    // cycle, so at(5) with cycle 40 gives 5 to 45; otherwise the period ends at its last
    // dispensing. With the dose rule on, a change of 5 % or more of the earlier dose splits, and
    // 100 to 105 is exactly 5 %.
    const std::vector<PeriodCase> cases = {
        {"gap of exactly G stays one period", {at(0), at(60)}, gap(60), {{0, 60, false}}},
        {"gap of G + 1 opens a new one", {at(0), at(61)}, gap(60), {{0, 28, true}, {61, 89, true}}},
        {"the gap is measured from the period's last date", {at(0), at(50), at(100), at(170)}, gap(60),
         {{0, 100, false}, {170, 198, true}}},
        {"a single dispensing lasts one cycle", {at(5)}, gap(60), {{5, 33, true}}},
        {"all dispensings on one day", {at(5), at(5), at(5)}, gap(60, 40), {{5, 45, true}}},
        {"a fraction of a day is dropped from the gap", {at(0), at(60.5)}, gap(60), {{0, 60.5, false}}},
        {"same day at two times is not auto-extended", {at(0), at(0.5)}, gap(60), {{0, 0.5, false}}},
        {"cycle longer than G overlaps the next period", {at(0), at(20)}, gap(10, 28), {{0, 28, true}, {20, 48, true}}},
        {"dose change under 5 % keeps the period", {at(0, 100), at(10, 104)}, gap(60, 28, true), {{0, 10, false, 100}}},
        {"dose change of 8 % splits", {at(0, 100), at(10, 108)}, gap(60, 28, true),
         {{0, 28, true, 100}, {10, 38, true, 108}}},
        {"105 to 100 is 4.8 % of 105: no split", {at(0, 105), at(10, 100)}, gap(60, 28, true), {{0, 10, false, 105}}},
        {"100 to 105 is 5 % of 100: split", {at(0, 100), at(10, 105)}, gap(60, 28, true),
         {{0, 28, true, 100}, {10, 38, true, 105}}},
        {"a period at dose 0 ignores other doses", {at(0, 0), at(10, 50), at(20, 7)}, gap(60, 28, true),
         {{0, 20, false, 0}}},
        {"a period at dose 0 splits on a missing dose", {at(0, 0), at(10)}, gap(60, 28, true),
         {{0, 28, true, 0}, {10, 38, true}}},
        {"a missing dose after a dose splits", {at(0, 100), at(10), at(20)}, gap(60, 28, true),
         {{0, 28, true, 100}, {10, 20, false}}},
        {"two missing doses do not split", {at(0), at(10)}, gap(60, 28, true), {{0, 10, false}}},
        {"gap rule only: dose changes never split", {at(0, 100), at(10, 200), at(20)}, gap(60, 28, false),
         {{0, 20, false, 100}}},
        {"gap rule only: a first dispensing without dose takes the next dose", {at(0), at(10, 150), at(20, 200)},
         gap(60, 28, false), {{0, 20, false, 150}}},
    };
    // SCOPED_TRACE puts the case name on every failure, since all cases share one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drug code is passed through unchanged and must appear on each period.
        const auto got = build_periods("7", c.dispensings, c.rule);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].drug, "7");
            EXPECT_EQ(got[i].start, day(c.expected[i].start)) << i;
            EXPECT_EQ(got[i].end, day(c.expected[i].end)) << i;
            EXPECT_EQ(got[i].is_auto, c.expected[i].is_auto) << i;
            EXPECT_EQ(got[i].pdd, c.expected[i].pdd) << i;
        }
    }
}

// Each pair is an earlier and a later dose. A change of at least 5 % of the earlier dose splits,
// as 100 to 95 does, and dose 0 followed by any dose does not. A dose that appears or disappears
// splits, while two missing doses do not.
TEST(TimelinePeriods, DoseChangeRule) {
    struct Case {
        std::optional<double> from, to;
        bool splits;
    };
    const Case cases[] = {{100, 104, false}, {100, 105, true}, {105, 100, false}, {100, 95, true},
                          {0, 50, false},    {0, {}, true},    {{}, 0, true},     {{}, {}, false},
                          {-100, 0, true}};
    // A missing dose is printed as NaN, so such a case can be told apart from dose 0 in the
    // failure message.
    for (const auto& c : cases)
        EXPECT_EQ(pdd_changes(c.from, c.to), c.splits)
            << (c.from ? *c.from : NAN) << " -> " << (c.to ? *c.to : NAN);
}

// A plain period, not auto and without a dose, with its fields given in the order drug, start,
// end, is_auto, pdd.
TreatmentPeriod period(const char* drug, double start, double end) { return {drug, day(start), day(end), false, {}}; }

// One expected elementary interval: its bounds in days, the indices of the periods active in it,
// and for each drawn line its x position and width.
struct Line {
    double t1, t2;
    std::vector<std::size_t> active;
    std::vector<double> x, width;
};

TEST(TimelinePeriods, ElementaryIntervalsAndScreenSlots) {
    struct Case {
        const char* name;
        std::vector<TreatmentPeriod> periods;
        std::vector<Line> expected;  // position 3
    };
    // Screen lines around position 3 are 0.4 / n apart and 8 / n wide, with a floor of 2. Three
    // periods sit at 3 − 0.133, 3 and 3 + 0.133, each 2.67 wide, while five would be 1.6 wide and
    // are raised to 2. A stretch with no active period still yields one line at 3, 0.5 wide.
    const std::vector<Case> cases = {
        {"two drugs overlapping in part",
         {period("A", 0, 40), period("B", 20, 60)},
         {{0, 20, {0}, {3}, {8}}, {20, 40, {0, 1}, {2.9, 3.1}, {4, 4}}, {40, 60, {1}, {3}, {8}}}},
        {"a gap between two periods of one drug",
         {period("A", 0, 28), period("A", 61, 89)},
         {{0, 28, {0}, {3}, {8}}, {28, 61, {}, {3}, {0.5}}, {61, 89, {1}, {3}, {8}}}},
        {"an auto-extended period overlapping the next of the same drug",
         {period("A", 0, 28), period("A", 20, 48)},
         {{0, 20, {0}, {3}, {8}}, {20, 28, {0, 1}, {2.9, 3.1}, {4, 4}}, {28, 48, {1}, {3}, {8}}}},
        {"three at once, in building order",
         {period("C", 0, 10), period("A", 0, 10), period("B", 0, 10)},
         {{0, 10, {0, 1, 2}, {3 - 0.4 / 3, 3, 3 + 0.4 / 3}, {8.0 / 3, 8.0 / 3, 8.0 / 3}}}},
        {"five at once are 2 points wide",
         {period("A", 0, 1), period("B", 0, 1), period("C", 0, 1), period("D", 0, 1), period("E", 0, 1)},
         {{0, 1, {0, 1, 2, 3, 4}, {2.84, 2.92, 3, 3.08, 3.16}, {2, 2, 2, 2, 2}}}},
        {"a period of zero length gives no interval", {period("A", 5, 5)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = elementary_intervals(c.periods);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Line& e = c.expected[i];
            EXPECT_EQ(got[i].t1, day(e.t1));
            EXPECT_EQ(got[i].t2, day(e.t2));
            EXPECT_EQ(got[i].active, e.active);
            // The interval is placed at position 3.0, with screen_slot choosing each line's offset
            // and width.
            const auto lines = place_interval(got[i], 3.0, &screen_slot);
            ASSERT_EQ(lines.size(), e.x.size());
            for (std::size_t k = 0; k < lines.size(); ++k) {
                EXPECT_NEAR(lines[k].x, e.x[k], 1e-12) << k;
                EXPECT_NEAR(lines[k].width, e.width[k], 1e-12) << k;
                // A line carries a period exactly when the interval has active periods, so the
                // line of the empty gap interval carries none.
                EXPECT_EQ(lines[k].period.has_value(), !e.active.empty());
            }
        }
    }
}

TEST(TimelinePeriods, ExportSlotsAreNineTenthsOfTheSlotAndAloneThreeTenths) {
    struct Case {
        std::size_t k, n;
        double offset, width;
    };
    // Slots are 0.4 / n wide and centred. The offset is (k − (n − 1) / 2) × 0.4 / n and the width
    // is nine tenths of the slot, so k = 2 of n = 4 gives (2 − 1.5) × 0.1 = 0.05 and a width of
    // 0.09. A single line takes 0.3.
    const Case cases[] = {{0, 1, 0, 0.3}, {0, 2, -0.1, 0.18}, {1, 2, 0.1, 0.18}, {2, 4, 0.05, 0.09}};
    for (const auto& c : cases) {
        const Slot s = export_slot(c.k, c.n);
        EXPECT_NEAR(s.offset, c.offset, 1e-12) << c.k << "/" << c.n;
        EXPECT_NEAR(s.width, c.width, 1e-12) << c.k << "/" << c.n;
    }
}

}  // namespace
}  // namespace corvane
