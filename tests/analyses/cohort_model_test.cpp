// The cohort analysis's model: which figures each set of columns allows, the sex cleaning, the
// ages, the dose intensity, the PDD variability, the yearly caseload, the texts of the results
// mask and the two HTML figures.
#include "analyses/cohort_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "analyses/cohort_figures.h"
#include "data/value_text.h"
#include "support/make_table.h"

namespace corvane {
namespace {

using test::Date;
using test::make_table;

// Sex is trimmed and upper-cased. "none", "null", "n/a", "undefined", "nan" and blanks become
// empty in any letter case, and other values such as "x" are kept upper-cased.
TEST(CohortSex, CleaningInAnyLetterCase) {
    Table t;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"f", "F"}, {" F ", "F"}, {"m", "M"}, {"none", ""}, {"Null", ""}, {"n/a", ""},
        {"UNDEFINED", ""}, {"  ", ""}, {"nan", ""}, {"x", "X"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(clean_sex(t.make_text(in)), want) << in;
    EXPECT_EQ(clean_sex(Cell()), "");
}

TEST(CohortSex, SmallestValuePerPatientAndCounts) {
    // Patient 1 has both M and f and keeps the smaller value, F. The row without a code is
    // ignored, so there are 4 patients.
    const CohortResult r = analyse_cohort(make_table({"code", "sex"}, {{1, "M"}, {1, "f"}, {2, "m"}, {3, "none"}, {4, "X"}, {nullptr, "F"}}), 28);
    EXPECT_EQ(r.Nr_tratt, 4);
    EXPECT_EQ(r.Nr_F, 1);  // patient 1 has both: F
    EXPECT_EQ(r.Nr_M, 1);
    ASSERT_TRUE(r.df_sesso_minimo);
    std::vector<std::string> sexes;
    for (const auto& s : *r.df_sesso_minimo) sexes.push_back(s.code + ":" + s.sex);
    // One row per patient, ordered by code. Patient 3 keeps an empty sex.
    EXPECT_EQ(sexes, (std::vector<std::string>{"1:F", "2:M", "3:", "4:X"}));
    // A value other than F and M gets its own slice; the patient without sex none.
    std::vector<std::string> slices;
    for (const auto& s : sex_slices(r)) slices.push_back(s.sex + "=" + std::to_string(s.count));
    // Empty sex gets no slice, while X gets its own slice next to F and M.
    EXPECT_EQ(slices, (std::vector<std::string>{"F=1", "M=1", "X=1"}));
}

TEST(CohortSex, SliceTextOfElevenInTwenty) {
    // The percentage has one decimal: 11/20 gives 55.0 % and 1/3 gives 33.3 %.
    EXPECT_EQ(sex_slice_text(11, 20), "55.0%\n(11)");
    EXPECT_EQ(sex_slice_text(1, 3), "33.3%\n(1)");
}

// One row per dispensing of a small cohort with every column.
Table full_cohort() {
    // Patient 3 mixes text dates and empty values, so date parsing and the handling of missing
    // values are exercised together with the numeric rows.
    return make_table({"code", "sex", "dos", "ddn", "pdd", "mg_del"},
                      {
                          // Patient 1 (F): born 1950-01-01, starts 2020-01-01, dose 10 then 20.
                          {1, "F", Date{2020, 1, 1}, Date{1950, 1, 1}, 10, 280},
                          {1, "F", Date{2021, 1, 1}, Date{1950, 1, 1}, 20, 560},
                          // Patient 2 (M): a single dispensing in 2021, 28 days at 5 mg.
                          {2, "M", Date{2021, 6, 1}, Date{1960, 6, 1}, 5, 140},
                          // Patient 3: no pdd at all, no sex, birth date as day-first text.
                          {3, nullptr, "02/01/2021", "02/01/1971", nullptr, 100},
                      });
}

TEST(CohortAnalysis, EveryFigureOfAFullCohort) {
    const CohortResult r = analyse_cohort(full_cohort(), 28);
    EXPECT_EQ(count_text(r.Nr_tratt), "3");
    EXPECT_EQ(count_text(r.Nr_F), "1");
    EXPECT_EQ(count_text(r.Nr_M), "1");

    // Ages in years of 365.25 days; the day-first text dates are 2 January.
    ASSERT_TRUE(r.df_eta_per_code);
    // One age per patient, ordered by code. Each age is taken at the patient's first dispensing:
    // patient 1 uses 2020, not 2021.
    ASSERT_EQ(r.df_eta_per_code->size(), 3u);
    const double a1 = double(days_from_civil(2020, 1, 1) - days_from_civil(1950, 1, 1)) / 365.25;
    const double a2 = double(days_from_civil(2021, 6, 1) - days_from_civil(1960, 6, 1)) / 365.25;
    const double a3 = double(days_from_civil(2021, 1, 2) - days_from_civil(1971, 1, 2)) / 365.25;
    EXPECT_NEAR((*r.df_eta_per_code)[0].age, a1, 1e-9);
    EXPECT_NEAR((*r.df_eta_per_code)[2].age, a3, 1e-9);
    // age_all averages all three patients, age_f only patient 1 and age_m only patient 2. Each is
    // shown with two decimals and " anni".
    EXPECT_EQ(age_text(r.age_all), fixed((a1 + a2 + a3) / 3, 2) + " anni");
    EXPECT_EQ(age_text(r.age_f), fixed(a1, 2) + " anni");
    EXPECT_EQ(age_text(r.age_m), fixed(a2, 2) + " anni");

    // Dose intensity: patient 1 gets 840 mg over 366 + 28 days at 10 mg; patient 2, a single
    // dispensing, covers exactly one cycle; patient 3 has no pdd and is left out.
    const double d1 = 840.0 / (10.0 * (366 + 28));
    EXPECT_EQ(dose_intensity_text(r.dose_intensity), fixed((d1 + 1.0) / 2 * 100, 2) + " %");

    // PDD variability: 2 doses, 1 dose, none (its own value 0).
    ASSERT_TRUE(r.PDD_Variability);
    std::vector<std::string> var;
    for (const auto& c : *r.PDD_Variability) var.push_back(std::to_string(c.PDDvar) + ":" + std::to_string(c.count));
    EXPECT_EQ(var, (std::vector<std::string>{"0:1", "1:1", "2:1"}));
    EXPECT_NEAR((*r.frequenza_pddvar_percent)[0].percent, 100.0 / 3, 1e-9);
    EXPECT_EQ(pdd_var_line((*r.PDD_Variability)[0], (*r.frequenza_pddvar_percent)[0].percent),
              "- PDDvar=0: 1 codici (33.33%)");

    // Yearly: patient 1 incident in 2020 and prevalent in 2021.
    ASSERT_TRUE(r.df_casi_annuali);
    std::vector<std::string> years;
    for (const auto& y : *r.df_casi_annuali)
        years.push_back(std::to_string(y.anno) + ":" + std::to_string(y.Totali) + "=" + std::to_string(y.Incidenti) +
                        "+" + std::to_string(y.Prevalenti));
    EXPECT_EQ(years, (std::vector<std::string>{"2020:1=1+0", "2021:3=2+1"}));
    EXPECT_EQ(yearly_table_text(*r.df_casi_annuali),
              " anno  Totali  Incidenti  Prevalenti\n"
              " 2020       1          1           0\n"
              " 2021       3          2           1");
}

TEST(CohortAnalysis, FiguresStayND_WhenTheirColumnsAreMissing) {
    struct Case {
        const char* drop;
        std::vector<std::string> nd;  // the figures that must read "N/D"
        bool sex_table, ages_table, pdd_table, yearly_table;
    };
    const std::vector<Case> cases = {
        {"sex", {"Nr_F", "Nr_M", "Age_F", "Age_M_group"}, false, true, true, true},
        {"ddn", {"Age_M", "Age_F", "Age_M_group"}, true, false, true, true},
        {"mg_del", {"Dose Intensity"}, true, true, true, true},
        {"pdd", {"Dose Intensity", "PDD_Variability"}, true, true, false, true},
        {"dos", {"Age_M", "Age_F", "Age_M_group", "Dose Intensity"}, true, false, true, false},
        {"code", {"Nr_tratt", "Nr_F", "Nr_M", "Age_M", "Age_F", "Age_M_group", "Dose Intensity", "PDD_Variability"},
         false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop);
        Table full = full_cohort();
        // The copy shares full's strings before the copied cells are added, so its text cells read
        // the same values.
        Table t;
        t.share_strings(full);
        // Builds the cohort again without one column and checks which figures fall back to "N/D".
        for (const auto& col : full.columns())
            if (col.name != c.drop) t.add_column(col.name, col.cells);
        const CohortResult r = analyse_cohort(t, 28);
        const std::map<std::string, std::string> texts = {
            {"Nr_tratt", count_text(r.Nr_tratt)}, {"Nr_F", count_text(r.Nr_F)}, {"Nr_M", count_text(r.Nr_M)},
            {"Age_M", age_text(r.age_all)},       {"Age_F", age_text(r.age_f)}, {"Age_M_group", age_text(r.age_m)},
            {"Dose Intensity", dose_intensity_text(r.dose_intensity)},
            {"PDD_Variability", r.PDD_Variability ? "computed" : "N/D"},
        };
        for (const auto& [key, text] : texts) {
            // Each figure must read "N/D" exactly when the case lists it, and must read a value
            // otherwise.
            const bool want_nd = std::find(c.nd.begin(), c.nd.end(), key) != c.nd.end();
            EXPECT_EQ(text == "N/D", want_nd) << key << " = " << text;
        }
        EXPECT_EQ(bool(r.df_sesso_minimo), c.sex_table);
        EXPECT_EQ(bool(r.df_eta_per_code), c.ages_table);
        EXPECT_EQ(bool(r.df_pdd_var), c.pdd_table);
        EXPECT_EQ(bool(r.frequenza_pddvar_percent), c.pdd_table);
        EXPECT_EQ(bool(r.df_casi_annuali), c.yearly_table);
        EXPECT_EQ(has_sex_pie(r), c.sex_table);
        EXPECT_EQ(has_pdd_pie(r), c.pdd_table);
    }
}

TEST(CohortAnalysis, DoseIntensityEdgeCases) {
    struct Case {
        const char* label;
        std::vector<std::vector<test::V>> rows;  // code, dos, pdd, mg_del
        int gciclo;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"single dispensing covers one cycle", {{1, Date{2022, 3, 1}, 10, 210}}, 21, "100.00 %"},
        {"starting dose 0 is left out", {{1, Date{2022, 3, 1}, 0, 210}, {2, Date{2022, 3, 1}, 10, 140}}, 28, "50.00 %"},
        {"only a starting dose 0: nobody", {{1, Date{2022, 3, 1}, 0, 210}}, 28, "N/D"},
        {"first dose in date order, not in file order",
         {{1, Date{2022, 3, 29}, 20, 280}, {1, Date{2022, 3, 1}, 10, 280}}, 28, "100.00 %"},
        {"numeric texts count as numbers", {{1, Date{2022, 3, 1}, " 10 ", "280"}}, 28, "100.00 %"},
        // gg_diff counts the days elapsed: 12:00 to 00:00 three days later is 2 days (30 × 10 mg),
        // not the 3 calendar days (31 × 10 mg would read 96.77 %).
        {"whole days elapsed between the dispensings",
         {{1, Date{2022, 3, 1, 12}, 10, 150}, {1, Date{2022, 3, 4}, 10, 150}}, 28, "100.00 %"},
        {"rows missing a value are left out", {{1, Date{2022, 3, 1}, 10, 280}, {1, Date{2023, 3, 1}, nullptr, 999}}, 28,
         "100.00 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const CohortResult r = analyse_cohort(make_table({"code", "dos", "pdd", "mg_del"}, c.rows), c.gciclo);
        EXPECT_EQ(dose_intensity_text(r.dose_intensity), c.want);
    }
}

TEST(CohortAnalysis, TextThatCannotBeADoseNamesColumnAndRow) {
    const std::vector<std::pair<std::vector<std::vector<test::V>>, std::string>> cases = {
        {{{1, Date{2022, 3, 1}, 10, 280}, {5, Date{2022, 4, 1}, "dieci", 280}},
         "valore non numerico 'dieci' nella colonna 'pdd', riga 3 (code 5)"},
        {{{1, Date{2022, 3, 1}, 10, 280}, {1, Date{2022, 4, 1}, 10, "n.d."}},
         "valore non numerico 'n.d.' nella colonna 'mg_del', riga 3 (code 1)"},
    };
    // The message names the value, the column, the sheet row counting the header as row 1, and the
    // patient's code.
    for (const auto& [rows, message] : cases) {
        try {
            analyse_cohort(make_table({"code", "dos", "pdd", "mg_del"}, rows), 28);
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(CohortAnalysis, YearlyIncidentThenPrevalentAndUnreadableDatesLeftOut) {
    // Patient 1 spans 31 December and 1 January, so the year boundary decides incident (2022)
    // against prevalent (2023).
    const CohortResult r = analyse_cohort(make_table({"code", "dos"}, {{1, Date{2022, 12, 31}},
                                                                       {1, Date{2023, 1, 1}},
                                                                       {2, "31/02/2023"},
                                                                       {2, "15/03/2024"},
                                                                       {3, nullptr}}),
                                          28);
    ASSERT_TRUE(r.df_casi_annuali);
    const auto& y = *r.df_casi_annuali;
    ASSERT_EQ(y.size(), 3u);
    EXPECT_EQ(y[0].anno, 2022);
    EXPECT_EQ(y[1].anno, 2023);
    EXPECT_EQ(y[1].Incidenti, 0);
    EXPECT_EQ(y[1].Prevalenti, 1);
    EXPECT_EQ(y[2].anno, 2024);  // patient 2's only readable date
    EXPECT_EQ(y[2].Incidenti, 1);
    // In every year the incident and prevalent counts add up to the total.
    for (const auto& row : y) EXPECT_EQ(row.Incidenti + row.Prevalenti, row.Totali);
    // Computed, but nobody has both dates: no ages, and an average over nobody is N/D.
    EXPECT_FALSE(r.df_eta_per_code);
}

TEST(CohortFigures, YearlyStackedBarsWithTotalsAndDistributionPies) {
    const CohortResult r = analyse_cohort(full_cohort(), 28);
    const html::Figure y = yearly_figure(*r.df_casi_annuali);
    ASSERT_EQ(y.trace_count(), 2);
    EXPECT_EQ(y.traces()[0].toObject()["name"].toString(), "Prevalenti");
    EXPECT_EQ(y.traces()[1].toObject()["name"].toString(), "Incidenti");
    // The x values are years as numbers, and dtick 1 puts one tick on each year.
    EXPECT_EQ(y.traces()[0].toObject()["x"].toArray(), (QJsonArray{2020, 2021}));
    EXPECT_EQ(y.get("barmode").toString(), "stack");
    EXPECT_EQ(y.get("xaxis.dtick").toInt(), 1);
    // One annotation per year carries its total, e.g. "3" for 2021, anchored by its bottom 5 px
    // above the stack.
    const QJsonArray totals = y.layout()["annotations"].toArray();
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[1].toObject()["text"].toString(), "3");
    EXPECT_EQ(totals[1].toObject()["yshift"].toInt(), 5);
    EXPECT_EQ(totals[1].toObject()["yanchor"].toString(), "bottom");

    const html::Figure d = distribution_figure(r);
    ASSERT_EQ(d.trace_count(), 2);
    const QJsonObject sex = d.traces()[0].toObject();
    EXPECT_EQ(sex["name"].toString(), "Sesso");
    // Patient 3 has no sex and adds no label.
    EXPECT_EQ(sex["labels"].toArray(), (QJsonArray{"F", "M"}));
    EXPECT_EQ(html::value_at(sex, "marker.colors").toArray(), (QJsonArray{"#ff9999", "#66b3ff"}));
    const QJsonObject pdd = d.traces()[1].toObject();
    EXPECT_EQ(pdd["labels"].toArray(), (QJsonArray{"var=0", "var=1", "var=2"}));
    // The sex pie's domain ends before the PDD pie's begins, so the two pies sit side by side.
    EXPECT_LT(html::value_at(sex, "domain.x").toArray()[1].toDouble(), html::value_at(pdd, "domain.x").toArray()[0].toDouble());
    QStringList titles;
    for (const auto& a : d.layout()["annotations"].toArray()) titles << a.toObject()["text"].toString();
    EXPECT_EQ(titles, (QStringList{"Distribuzione Sesso", "Variabilità PDD"}));
}

}  // namespace
}  // namespace corvane
