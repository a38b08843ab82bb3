/*
 * Tests for building an enrollment from a table of patient codes and dispensing dates, and for the
 * page figure drawn from it. Each test builds a table in memory with make_table or loads a fixture
 * workbook, passes it to build_enrollment, and checks the resulting Enrollment. The checks cover
 * patient order, each patient's date range and segments, interruptions past a threshold, the
 * projection label, search and the load errors. The figure tests read the JSON of
 * enrollment_figure and interruption_marks: the category axis, the trace order, and the mark style
 * that changes past kTextMarksUpTo.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "analyses/enrollment_figure.h"
#include "analyses/enrollment_model.h"
#include "data/dates.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;

namespace {
// Returns the message of any std::exception that build_enrollment throws, or "no error" when it
// returns normally, so LoadErrors can compare the exact text with EXPECT_EQ.
std::string error_of(Table t) {
    try {
        build_enrollment(std::move(t));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}
// Turns an optional millisecond timestamp into an ISO date, or "none" when it is absent, so dmin
// and dmax can be compared as strings.
std::string day(std::optional<std::int64_t> ms) { return ms ? format_iso_date(*ms) : "none"; }
}  // namespace

// Patient B starts on "10/01/2023", read day first as 10 January. A and D both start on 2023-01-05
// and keep their table order, so A comes before D. The row with a null code adds no patient, so
// four patients remain out of five codes.
TEST(Enrollment, PatientsInOrderOfFirstDispensingWithTheirSegments) {
    const Table t = make_table({"code", "dos"}, {
                                                    {"B", "10/01/2023"},  // day first
                                                    {"B", Date{2023, 2, 8}},
                                                    {"B", Date{2023, 3, 9}},
                                                    {"A", Date{2023, 1, 5}},
                                                    {"A", Date{2023, 1, 5}},
                                                    {"C", "garbage"},
                                                    {"D", Date{2023, 1, 5}},
                                                    {nullptr, Date{2020, 1, 1}},
                                                });
    const Enrollment e = build_enrollment(t);
    ASSERT_EQ(e.patients.size(), 4u);
    std::vector<std::string> order;
    for (const auto& p : e.patients) order.push_back(p.code_text);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "B", "C"}));  // C has no date: last
    const Patient& b = e.patients[2];
    // B's range runs from 10 January to 9 March: 21 + 28 + 9 = 58 days. Its gaps are 10 January to
    // 8 February (29 days) and 8 February to 9 March (29 days).
    EXPECT_EQ(day(b.dmin), "2023-01-10");
    EXPECT_EQ(day(b.dmax), "2023-03-09");
    EXPECT_EQ(b.diff_days, 58);
    ASSERT_EQ(b.segments.size(), 2u);
    EXPECT_EQ(b.segments[0].days, 29);
    EXPECT_EQ(b.segments[1].days, 29);
    EXPECT_EQ(b.segments[0].color, 0u);
    EXPECT_EQ(b.segments[1].color, 19u);
    // Two dispensings on one day: one zero-length segment; one dispensing: none.
    EXPECT_EQ(e.patients[0].segments.size(), 1u);
    EXPECT_EQ(e.patients[0].segments[0].days, 0);
    // Patient D has a single dispensing, so it has no segments and a span of zero days.
    EXPECT_TRUE(e.patients[1].segments.empty());
    EXPECT_EQ(e.patients[1].diff_days, 0);
    // Patient C has only an unreadable date, so it has no dmin at all.
    EXPECT_FALSE(e.patients[3].dmin);
    // The empty-code row counts for the table's date range only through real patients' rows.
    EXPECT_EQ(format_iso_date(e.max_dos), "2023-03-09");
}

// The gaps are 1 to 29 January (28 days) and 29 January to 27 February (29 days), so with a
// threshold of 28 only the second one is an interruption.
TEST(Enrollment, InterruptionsBeyondTheThreshold) {
    const Table t = make_table({"code", "dos"}, {{1, Date{2023, 1, 1}}, {1, Date{2023, 1, 29}}, {1, Date{2023, 2, 27}}});
    const Enrollment e = build_enrollment(t);
    const auto marks = interruptions(e, 28);
    ASSERT_EQ(marks.size(), 1u);  // 28 days is not marked, 29 is
    // beyond is the excess over the threshold: 29 - 28 = 1.
    EXPECT_EQ(marks[0].beyond, 1);
    EXPECT_EQ(format_iso_date(marks[0].end), "2023-02-27");
    // The projection is the last dispensing plus the threshold: 2023-02-27 + 28 days = 2023-03-27,
    // written day first after the label line.
    EXPECT_EQ(projection_label(e, 28), "Max DOS + Soglia:\n27/03/2023");
}

// The search trims blanks and ignores case. It returns the index in the patients' order (x1 on 1
// January is 0, AB12 on 1 February is 1), and nullopt when no code matches.
TEST(Enrollment, SearchIgnoresCaseAndBlanks) {
    const Enrollment e = build_enrollment(make_table({"code", "dos"}, {{"x1", Date{2023, 1, 1}}, {"AB12", Date{2023, 2, 1}}}));
    EXPECT_EQ(find_patient(e, "  ab12 "), 1u);
    EXPECT_EQ(find_patient(e, "X1"), 0u);
    EXPECT_EQ(find_patient(e, "zz"), std::nullopt);
}

// A missing column is reported by its quoted name alone. A table with no rows, and a dos column
// with no readable date (one text value, one null), each have their own message.
TEST(Enrollment, LoadErrors) {
    EXPECT_EQ(error_of(make_table({"dos"}, {{Date{2023, 1, 1}}})), "'code'");
    EXPECT_EQ(error_of(make_table({"code"}, {{1}})), "'dos'");
    EXPECT_EQ(error_of(make_table({"code", "dos"}, {})), "il file non contiene righe");
    EXPECT_EQ(error_of(make_table({"code", "dos"}, {{1, "x"}, {2, nullptr}})), "nessuna data leggibile nella colonna 'dos'");
}

// Loads the shared fixture workbook from CORVANE_FIXTURES through load_enrollment rather than an
// in-memory table.
TEST(Enrollment, UniversalFixture) {
    const Enrollment e = load_enrollment(std::string(CORVANE_FIXTURES) + "/workbooks/universal_lo_filled.xlsx");
    EXPECT_EQ(e.patients.size(), 9u);
    EXPECT_EQ(e.patients.front().code_text, "101");
}

// The page's figure: patients on a category axis (two codes that read the same keep a place
// each), the "X" of every interval beyond the threshold in one red text trace raised as the
// annotations were, no annotation left.
TEST(EnrollmentFigure, CategoryAxisAndInterruptionMarks) {
    // The number 1001 and the text "1001" stay two patients. The first patient repeats the 28- and
    // 29-day gaps of InterruptionsBeyondTheThreshold, so exactly one mark is expected.
    const Table t = make_table({"code", "dos"}, {{1001, Date{2023, 1, 1}},
                                                 {1001, Date{2023, 1, 29}},
                                                 {1001, Date{2023, 2, 27}},
                                                 {"1001", Date{2023, 3, 1}}});
    const Enrollment e = build_enrollment(t);
    ASSERT_EQ(e.patients.size(), 2u);
    const html::Figure fig = enrollment_figure(e, 28);
    // Both codes read "1001", yet each patient must get its own distinct category value.
    const QJsonArray categories = fig.get("xaxis.categoryarray").toArray();
    ASSERT_EQ(categories.size(), 2);
    EXPECT_NE(categories[0], categories[1]);
    EXPECT_EQ(fig.get("xaxis.type").toString(), "category");
    EXPECT_EQ(fig.get("xaxis.tickangle").toInt(), -90);
    EXPECT_TRUE(fig.get("annotations").isNull());

    const QJsonArray traces = fig.traces();
    // The interruption marks are the last trace, and the enrollment curve is the fourth from the
    // end.
    const QJsonObject marks = traces[traces.size() - 1].toObject();
    EXPECT_EQ(marks["mode"].toString(), "markers+text");
    EXPECT_EQ(marks["text"].toString(), "X");
    EXPECT_EQ(marks["textposition"].toString(), "top center");
    EXPECT_EQ(html::value_at(marks, "textfont.color").toString(), "red");
    EXPECT_EQ(html::value_at(marks, "textfont.size").toInt(), 10);
    EXPECT_EQ(html::value_at(marks, "marker.size").toInt(), 5);
    // The marker is fully transparent, so only the red "X" text is visible.
    EXPECT_EQ(html::value_at(marks, "marker.color").toString(), "rgba(0,0,0,0)");
    EXPECT_EQ(marks["hoverinfo"].toString(), "skip");
    // toBool(true) would give true if the key were missing, so these checks also require the keys
    // to be present and false.
    EXPECT_FALSE(marks["cliponaxis"].toBool(true));
    EXPECT_FALSE(marks["showlegend"].toBool(true));
    EXPECT_EQ(marks["x"].toArray(), (QJsonArray{categories[0]}));  // 28 days is not marked, 29 is
    EXPECT_EQ(marks["y"].toArray(), (QJsonArray{"2023-02-27"}));
    // The curve and the markers stand on every patient's category.
    EXPECT_EQ(traces[traces.size() - 4].toObject()["name"].toString(), "Curva Arruolamento");
    EXPECT_EQ(traces[traces.size() - 4].toObject()["x"].toArray(), categories);
}

// Up to kTextMarksUpTo marks are the letter; more are red crosses of its size, raised as much.
TEST(EnrollmentFigure, ManyInterruptionMarksAreCrosses) {
    // Runs exactly at the limit and one past it, checking that the style switches from the text
    // letter to a marker symbol.
    for (const std::size_t n : {kTextMarksUpTo, kTextMarksUpTo + 1}) {
        // The columns are filled directly, without an Enrollment. Every date is the same because
        // only the number of marks matters.
        html::Column x = html::Column::texts(), y = html::Column::dates();
        for (std::size_t i = 0; i < n; ++i) {
            x.add_text(std::to_string(i));
            y.add_date(make_datetime(2023, 1, 1));
        }
        html::Figure fig;
        fig.add(interruption_marks(std::move(x), std::move(y)));
        const QJsonObject marks = fig.traces()[0].toObject();
        EXPECT_EQ(marks["x"].toArray().size(), qsizetype(n));
        EXPECT_EQ(marks["hoverinfo"].toString(), "skip");
        EXPECT_FALSE(marks["showlegend"].toBool(true));
        EXPECT_FALSE(marks["cliponaxis"].toBool(true));
        if (n <= kTextMarksUpTo) {
            EXPECT_EQ(marks["mode"].toString(), "markers+text");
            EXPECT_EQ(marks["text"].toString(), "X");
            continue;
        }
        EXPECT_EQ(marks["mode"].toString(), "markers");
        // isUndefined means the text key is absent altogether, not just empty.
        EXPECT_TRUE(marks["text"].isUndefined());
        EXPECT_EQ(html::value_at(marks, "marker.symbol").toString(), "x-thin");
        EXPECT_EQ(html::value_at(marks, "marker.size").toInt(), 7);
        EXPECT_EQ(html::value_at(marks, "marker.line.color").toString(), "red");
        EXPECT_EQ(html::value_at(marks, "marker.angle").toInt(), 180);
        EXPECT_EQ(html::value_at(marks, "marker.standoff").toInt(), 10);
    }
}
