/*
 * Checks the time-to-discontinuation computation on four patients: two with dates, one whose
 * dispensing falls after the closing date and one without a date. TtdInputs carries a gap in days,
 * a closing date and a cycle in days. The xKM point is the closing date less the gap, and dmaxTc
 * is the last dispensing plus the cycle. Further tests cover the landmark rows, which closing
 * dates come before every dispensing, day-first date parsing, and the xKaplanM sheet written to an
 * xlsx file and read back.
 */
#include <gtest/gtest.h>

#include "analyses/ttd_model.h"
#include "data/dates.h"
#include "data/xlsx_reader.h"
#include "support/make_table.h"
#include "support/make_xlsx.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;

namespace {
// Patient 4 has a text where a date should be, so it has no dates and no follow-up.
Enrollment sample() {
    return build_enrollment(make_table({"code", "dos"}, {
                                                            {1, Date{2023, 1, 1}},
                                                            {1, Date{2023, 3, 2}},   // dmaxTc = 30/03 with cycle 28
                                                            {2, Date{2023, 1, 1}},
                                                            {2, Date{2023, 3, 3}},   // dmaxTc = 31/03
                                                            {3, Date{2024, 6, 1}},   // after the closing date
                                                            {4, "x"},                // no date
                                                        }));
}
}  // namespace

TEST(Ttd, FlagsDurationsAndFollowUp) {
    const Enrollment e = sample();
    // With gap 0 the xKM point is the closing date itself.
    TtdInputs in{0, make_datetime(2023, 3, 30), 28};
    const TtdResult r = compute_ttd(e, in);
    EXPECT_EQ(format_iso_date(r.puntoxKM), "2023-03-30");
    ASSERT_EQ(r.df_calc.size(), 4u);
    EXPECT_EQ(r.df_calc[0].xKM, 1);  // dmaxTc equals the xKM point
    EXPECT_EQ(r.df_calc[1].xKM, 0);  // one day later
    // 1 Jan to 30 Mar 2023 is 31 + 28 + 29 = 88 days, divided by 30.44 days per month.
    EXPECT_DOUBLE_EQ(*r.df_calc[0].durata_mesi, 88 / 30.44);
    EXPECT_DOUBLE_EQ(*r.df_calc[0].fup, 88 / 30.44);
    // Patient 3 starts after the closing date, so its follow-up comes out negative.
    EXPECT_LT(*r.df_calc[2].fup, 0);
    EXPECT_FALSE(r.df_calc[3].fup);
    EXPECT_EQ(r.df_calc[3].xKM, 1);

    // A gap moves the xKM point back; a cycle of 27.5 days lands at midday.
    const TtdResult gap = compute_ttd(e, TtdInputs{10, make_datetime(2023, 4, 9), 27.5});
    EXPECT_EQ(format_iso_date(gap.puntoxKM), "2023-03-30");
    EXPECT_EQ(format_iso_datetime(*gap.df_calc[0].dmaxTc), "2023-03-29 12:00:00");
    EXPECT_DOUBLE_EQ(*gap.df_calc[0].durata_mesi, 87 / 30.44);
}

TEST(Ttd, Landmarks) {
    // Cycle 0 makes dmaxTc the last dispensing itself, and follow-up runs from 1 Jan to 1 Jul.
    const TtdResult r = compute_ttd(sample(), TtdInputs{0, make_datetime(2023, 7, 1), 0});
    ASSERT_EQ(r.results_df.size(), 8u);
    const Landmark& m3 = r.results_df[0];
    EXPECT_EQ(m3.Mese, 3);
    EXPECT_EQ(m3.Totale, 2);  // fup 181 days = 5.9 months
    EXPECT_EQ(m3.Chiusi, 2);  // durations 60 and 61 days, both closed
    EXPECT_DOUBLE_EQ(m3.Pct_Chiusi, 100.0);
    const Landmark& m6 = r.results_df[1];
    // A follow-up of 5.9 months leaves no patient at the 6-month landmark.
    EXPECT_EQ(m6.Totale, 0);
    EXPECT_EQ(landmark_row_texts(m6), (std::vector<std::string>{"6", "0", "0", "0.00%", "100.00%"}));
}

// Closing dates compared with the first dispensing by day: a dispensing at 10:00 on the closing
// day is not after it.
TEST(Ttd, ClosingBeforeEveryDispensingIsFound) {
    // Patient 1's first dispensing is at 10:00 on 10 Jan, so a closing date at midnight of 10 Jan
    // falls on the same day and does not precede it.
    const Enrollment e = build_enrollment(make_table({"code", "dos"}, {{1, Date{2023, 1, 10, 10}}, {2, Date{2023, 2, 1}}}));
    const struct {
        std::int64_t closing;
        bool precedes;
    } cases[] = {
        {make_datetime(2022, 12, 31), true},
        {make_datetime(2023, 1, 9), true},
        {make_datetime(2023, 1, 10), false},
        {make_datetime(2023, 1, 20), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(closing_precedes_all_dispensings(e, c.closing), c.precedes) << format_iso_date(c.closing);
}

TEST(Ttd, ClosingDateIsReadDayFirst) {
    EXPECT_EQ(format_iso_date(*parse_closing_date("05-03-2024")), "2024-03-05");
    // A date that does not exist yields no value instead of rolling over into March.
    EXPECT_FALSE(parse_closing_date("31-02-2024"));
}

TEST(Ttd, XKaplanMWorkbook) {
    const TtdResult r = compute_ttd(sample(), TtdInputs{0, make_datetime(2023, 3, 30), 28});
    const std::string path = corvane::test::temp_dir() + "/km.xlsx";
    export_xkaplanm(r, path);
    ReadOptions o;
    o.sheet = SheetByName{"xKaplanM"};
    const Table t = read_xlsx(path, o);
    EXPECT_EQ(t.column_names(),
              (std::vector<std::string>{"code", "dminT", "dmaxT", "diff_days", "dmaxTc", "durata_mesi", "fup", "xKM"}));
    ASSERT_EQ(t.row_count(), 4u);
    EXPECT_TRUE(t.at(0, 1).is_datetime());
    // Columns follow the header checked above, with the duration in column 5 and xKM in column 7.
    // Row 3 is the patient without a date, whose duration cell stays empty.
    EXPECT_DOUBLE_EQ(t.at(0, 5).as_number(), 88 / 30.44);
    EXPECT_EQ(t.at(1, 7).as_number(), 0);
    EXPECT_TRUE(t.at(3, 5).empty());
}
