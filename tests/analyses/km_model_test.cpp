// The Kaplan–Meier model against the figures of R's survival package. The fixtures and R's
// answers live in km_reference/ (make_reference.R writes them); every number must agree to
// 1e-9 relative, and where R gives NA the model gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/km_analysis.h"
#include "analyses/km_figure.h"
#include "analyses/km_model.h"
#include "data/dates.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;

namespace {

using Record = std::vector<std::string>;

// Reads a file from km_reference under CORVANE_TESTS_DIR and skips its first line as the header.
// Each line is split on every comma with no quoting, so fields must not contain commas. getline
// drops a trailing empty field. A missing file yields no rows, because the failed stream ends the
// loops at once.
std::vector<Record> read_csv(const std::string& name) {
    std::ifstream in(std::string(CORVANE_TESTS_DIR) + "/analyses/km_reference/" + name);
    std::vector<Record> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        Record r;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ',')) r.push_back(field);
        rows.push_back(std::move(r));
    }
    return rows;
}

// "NA" is R's missing value and maps to nullopt. Any other text goes through stod, which throws on
// text that is not numeric.
std::optional<double> value(const std::string& s) {
    if (s == "NA") return std::nullopt;
    return std::stod(s);
}

::testing::AssertionResult agrees(const char* what, const std::optional<double>& ours, const std::optional<double>& r) {
    // Both values missing counts as agreement, matching the rule that where R gives NA the model
    // gives none.
    if (!ours && !r) return ::testing::AssertionSuccess();
    // Only one side present is a failure, and the message shows which side is missing.
    if (!ours || !r)
        return ::testing::AssertionFailure() << what << ": " << (ours ? std::to_string(*ours) : "null") << " vs R "
                                             << (r ? std::to_string(*r) : "NA");
    // The tolerance is relative to the larger magnitude. For example, 0.5 against 0.5000000001
    // gives a diff of 1e-10, within 1e-9 × 0.5000000001 ≈ 5e-10, so it passes.
    const double diff = std::abs(*ours - *r), scale = std::max(std::abs(*ours), std::abs(*r));
    // The 1e-15 floor lets values at or near zero pass, where scale is 0 and the relative test
    // alone would fail even for two exact zeros.
    if (diff <= 1e-9 * scale || diff <= 1e-15) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(17) << what << ": " << *ours << " vs R " << *r;
}

// One reference case: its subjects grouped by group name, plus the times at which the at_times
// rows are evaluated.
struct Fixture {
    std::map<std::string, std::vector<KmSubject>> groups;  // ascending text order, as R sorts them
    std::vector<double> times;
};

// Parsed once, on the first call, into a function-local static. inputs.csv rows give fixture,
// time, a flag that is true only for "1", and group. times.csv rows give fixture and a
// semicolon-separated list of times.
const std::map<std::string, Fixture>& fixtures() {
    static const std::map<std::string, Fixture> all = [] {
        std::map<std::string, Fixture> f;
        for (const auto& r : read_csv("inputs.csv")) f[r[0]].groups[r[3]].push_back(KmSubject{std::stod(r[1]), r[2] == "1"});
        for (const auto& r : read_csv("times.csv")) {
            std::stringstream ss(r[1]);
            std::string t;
            while (std::getline(ss, t, ';')) f[r[0]].times.push_back(std::stod(t));
        }
        return f;
    }();
    return all;
}

// The names come out in the map's sorted order and become the parameters of the AgainstR
// instances.
std::vector<std::string> fixture_names() {
    std::vector<std::string> names;
    for (const auto& [name, f] : fixtures()) names.push_back(name);
    return names;
}

// R's rows of one fixture from one file, keyed by conf type and group, in file order.
std::map<std::pair<std::string, std::string>, std::vector<Record>> r_rows(const std::string& file, const std::string& fixture) {
    // Column 1 is the confidence type name and column 2 the group. Rows sharing that pair are
    // appended in file order.
    std::map<std::pair<std::string, std::string>, std::vector<Record>> out;
    for (auto& r : read_csv(file))
        if (r[0] == fixture) out[{r[1], r[2]}].push_back(r);
    return out;
}

// Counts are compared exactly and doubles with agrees. The ASSERT on sizes returns only from this
// helper, and the caller goes on with the next check.
void expect_rows(const std::vector<KmRow>& ours, const std::vector<Record>& r, const std::string& where) {
    ASSERT_EQ(ours.size(), r.size()) << where;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const KmRow& o = ours[i];
        const Record& x = r[i];
        SCOPED_TRACE(where + " row " + std::to_string(i));
        EXPECT_TRUE(agrees("time", o.time, value(x[3])));
        EXPECT_EQ(o.n_risk, std::stol(x[4]));
        EXPECT_EQ(o.n_event, std::stol(x[5]));
        EXPECT_EQ(o.n_censor, std::stol(x[6]));
        EXPECT_TRUE(agrees("surv", o.surv, value(x[7])));
        EXPECT_TRUE(agrees("std_err", o.std_err, value(x[8])));
        EXPECT_TRUE(agrees("lower", o.lower, value(x[9])));
        EXPECT_TRUE(agrees("upper", o.upper, value(x[10])));
    }
}

class AgainstR : public ::testing::TestWithParam<std::string> {};

// For each confidence type and group, the curve's steps, its rows at the fixture times and the
// first median row must match R. .at throws if R has no rows for a pair, which fails the test.
TEST_P(AgainstR, StepsTimesMediansAndLogRank) {
    const std::string name = GetParam();
    const Fixture& f = fixtures().at(name);
    const auto steps = r_rows("steps.csv", name), at = r_rows("at_times.csv", name), medians = r_rows("medians.csv", name);
    for (KmConfType type : {KmConfType::LogLog, KmConfType::Log, KmConfType::Plain}) {
        const std::string ct = conf_type_name(type);
        for (const auto& [group, subjects] : f.groups) {
            const std::string where = ct + " " + group;
            const KmCurve c = km_curve(subjects, type, f.times, group);
            expect_rows(c.steps, steps.at({ct, group}), where + " steps");
            expect_rows(c.at_times, at.at({ct, group}), where + " at times");
            const Record& m = medians.at({ct, group}).at(0);
            SCOPED_TRACE(where + " median");
            EXPECT_EQ(c.n, std::stol(m[3]));
            EXPECT_EQ(c.events, std::stol(m[4]));
            EXPECT_TRUE(agrees("median", c.median.time, value(m[5])));
            EXPECT_TRUE(agrees("median lower", c.median.lower, value(m[6])));
            EXPECT_TRUE(agrees("median upper", c.median.upper, value(m[7])));
        }
    }
    // The groups go to km_logrank in map order, that is ascending text order, the same order R
    // uses.
    std::vector<std::vector<KmSubject>> groups;
    for (const auto& [group, subjects] : f.groups) groups.push_back(subjects);
    const auto lr = km_logrank(groups);
    std::optional<Record> r;
    // If several rows name the fixture, the last one wins. Having no row must match km_logrank
    // returning nothing.
    for (auto& row : read_csv("logrank.csv"))
        if (row[0] == name) r = row;
    ASSERT_EQ(lr.has_value(), r.has_value());
    if (r) {
        EXPECT_TRUE(agrees("chisq", lr->chisq, value((*r)[1])));
        EXPECT_EQ(lr->df, std::stoi((*r)[2]));
        EXPECT_TRUE(agrees("p", lr->p, value((*r)[3])));
    }
}

// Each instance is named after its fixture, so fixture names must be valid gtest parameter names:
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Km, AgainstR, ::testing::ValuesIn(fixture_names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// A missing reference folder reads as no rows, which would leave AgainstR with no instances. This
// count keeps that from passing silently.
TEST(KmReference, HasTheFixturesItPromises) { EXPECT_GE(fixtures().size(), 20u); }

TEST(KmModel, ChiSquareUpperTail) {
    // pchisq(x, df, lower.tail = FALSE) in R
    struct Case {
        double x;
        int df;
        double p;
    } cases[] = {{3.841458820694124, 1, 4.9999999999999975e-02}, {0.0, 3, 1.0},
                 {10.0, 2, 6.7379469990854670e-03},           {5.0, 3, 0.17179714429673321},
                 {60.0, 4, 2.9008631203404549e-12},           {0.5, 7, 9.9944648139042513e-01},
                 {300.0, 2, 7.1750959731644108e-66},          {150.0, 5, 1.3351378873003131e-30}};
    // The cases run from p = 1 at x = 0 down to tails near 1e-66, so the relative tolerance also
    // tests precision far out in the tail.
    for (const auto& c : cases) EXPECT_TRUE(agrees("p", chisq_upper_tail(c.x, c.df), c.p)) << c.x << " " << c.df;
}

TEST(KmModel, ConfTypeNames) {
    EXPECT_EQ(parse_conf_type("log-log"), KmConfType::LogLog);
    EXPECT_EQ(parse_conf_type("plain"), KmConfType::Plain);
    // An unknown name such as "logit" gives an empty optional instead of throwing.
    EXPECT_FALSE(parse_conf_type("logit"));
}

// The analysis of a TTD run: groups read on each patient's earliest dispensing (the first such
// row in file order), the empty value as "(vuoto)", groups in text order, patients without a
// duration left out and counted.
TEST(KmAnalysis, GroupsFromTheEarliestDispensing) {
    // Patient 1's earliest date is 1 January and its first row on that day says "A". Patient 2
    // starts with an empty hospital, which becomes "(vuoto)". Patient 4 has no date and is
    // excluded. "(vuoto)" sorts before "A" because '(' comes before 'A'.
    const Enrollment e = build_enrollment(make_table({"code", "dos", "hospital"}, {
                                                                                      {1, Date{2023, 2, 1}, "B"},
                                                                                      {1, Date{2023, 1, 1}, "A"},  // earliest
                                                                                      {1, Date{2023, 1, 1}, "C"},  // same day, later row
                                                                                      {2, Date{2023, 1, 5}, ""},
                                                                                      {2, Date{2023, 4, 5}, "A"},
                                                                                      {3, Date{2023, 3, 1}, "A"},
                                                                                      {4, "x", "Z"},  // no date
                                                                                  }));
    const TtdResult r = compute_ttd(e, TtdInputs{0, make_datetime(2024, 1, 1), 28});
    const KmAnalysis a = km_analysis(e, r, std::string("hospital"));
    EXPECT_EQ(a.excluded, 1);
    ASSERT_EQ(a.groups.size(), 2u);
    EXPECT_EQ(a.groups[0].name, "(vuoto)");
    EXPECT_EQ(a.groups[0].n, 1);
    EXPECT_EQ(a.groups[1].name, "A");
    EXPECT_EQ(a.groups[1].n, 2);
    ASSERT_TRUE(a.logrank);
    // With no times given, the analysis uses km_landmark_times.
    EXPECT_EQ(a.times, km_landmark_times());

    // With no group column, all three patients form the single group "Tutti" and there is no
    // log-rank. The times {12, 3} come back sorted.
    const KmAnalysis all = km_analysis(e, r, std::nullopt, KmConfType::Plain, {12, 3});
    ASSERT_EQ(all.groups.size(), 1u);
    EXPECT_EQ(all.groups[0].name, "Tutti");
    EXPECT_EQ(all.groups[0].n, 3);
    EXPECT_FALSE(all.logrank);
    EXPECT_EQ(all.times, (std::vector<double>{3, 12}));
    ASSERT_EQ(all.groups[0].at_times.size(), 2u);

    // FAIL sits inside the try, so the test fails if km_analysis returns without throwing.
    try {
        km_analysis(e, r, std::string("reparto"));
        FAIL() << "a missing column must be reported";
    } catch (const std::runtime_error& ex) {
        EXPECT_STREQ(ex.what(), "Colonna 'reparto' non trovata nel file.");
    }
}

// The figure's one axis: ticks at 0 and the chosen times up to the first at or beyond the last
// observation; the at-risk table has one column per tick.
TEST(KmFigure, AxisAndRiskTableShareTheTicks) {
    // The last observation is 13, so the axis stops at the first chosen time at or beyond it, 24.
    // At risk for F (times 1, 4, 13) at 0, 3, 6, 12, 24: 3, 2, 1, 1, 0. For M (times 2, 7): 2, 1,
    // 1, 0, 0.
    KmAnalysis a;
    a.times = km_landmark_times();
    a.groups.push_back(km_curve({{1, true}, {4, false}, {13, true}}, KmConfType::LogLog, a.times, "F"));
    a.groups.push_back(km_curve({{2, true}, {7, true}}, KmConfType::LogLog, a.times, "M"));
    const KmAxis axis = km_axis(a);
    EXPECT_EQ(axis.ticks, (std::vector<double>{0, 3, 6, 12, 24}));
    EXPECT_EQ(axis.hi, 24);
    const KmRiskTable t = km_risk_table(a, axis);
    EXPECT_EQ(t.times, axis.ticks);
    EXPECT_EQ(t.n_risk[0], (std::vector<long>{3, 2, 1, 1, 0}));
    EXPECT_EQ(t.n_risk[1], (std::vector<long>{2, 1, 1, 0, 0}));
    // A p below 0.001 is shown as "< 0.001", otherwise rounded to three decimals, so 0.0456
    // becomes 0.046. Medians get one decimal, and a missing bound or median reads as NR or "non
    // raggiunta".
    EXPECT_EQ(km_logrank_text(KmLogrank{1, 1, 0.0004}), "Log-rank p < 0.001");
    EXPECT_EQ(km_logrank_text(KmLogrank{1, 1, 0.0456}), "Log-rank p = 0.046");
    EXPECT_EQ(km_median_text(KmMedian{12.34, 6.0, std::nullopt}), "Mediana: 12.3 mesi (IC 95%: 6.0–NR)");
    EXPECT_EQ(km_median_text(KmMedian{std::nullopt, 6.0, std::nullopt}), "Mediana non raggiunta (IC 95%: 6.0–NR)");
}

}  // namespace
