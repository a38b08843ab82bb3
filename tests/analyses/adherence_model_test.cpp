// The adherence tool's model: which columns become the five targets, the per-patient and the
// population figures, the chart order and search, and the results workbook as openpyxl reads it.
#include "analyses/adherence_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analyses/adherence_figure.h"
#include "data/value_text.h"
#include "pharmacovigilance/pv_test_files.h"
#include "support/make_table.h"

namespace corvane {
namespace {

using test::make_table;

// Shorthand for the table's column names after resolution has renamed them in place.
std::vector<std::string> names(const Table& t) { return t.column_names(); }

// A case either succeeds, in which case error is empty and renamed lists the resulting names, or
// fails with the exact text of error.
struct ResolveCase {
    const char* label;
    std::vector<std::string> columns;
    std::vector<std::string> renamed;  // the columns after resolution (on success)
    std::string error;                 // the message (on failure)
};

// A column is taken by an accepted name (e.g. "periodo" becomes pwp) or by starting with the
// target's own name (e.g. "pwp_gg", "mpr_2"). Each target takes the first qualifying column in
// table order, and a later column that would also qualify keeps its name.
TEST(AdherenceColumns, TargetsByAcceptedNameAndOwnPrefix) {
    const std::vector<ResolveCase> cases = {
        {"accepted names", {"paziente", "periodo", "aderenza_mpr", "pdc_valore", "pdc_c"},
         {"code", "pwp", "mpr", "pdc", "pdcc"}, ""},
        {"own prefix", {"code", "pwp_gg", "mpr_2", "pdc", "pdcc"}, {"code", "pwp", "mpr", "pdc", "pdcc"}, ""},
        {"first qualifying column in table order", {"x", "pdc", "pdc_valore", "code", "pwp", "mpr", "pdcc"},
         {"x", "pdc", "pdc_valore", "code", "pwp", "mpr", "pdcc"}, ""},
        // pdcc starts with pdc: standing first, it is taken as pdc and pdcc is then missing.
        {"pdcc before pdc", {"code", "pwp", "mpr", "pdcc", "pdc"}, {},
         "Colonne mancanti: ['pdcc']\n\nColonne trovate: code, pwp, mpr, pdc, pdc..."},
        // The prefix rule is the target's own name, not an accepted name's.
        {"accepted name is no prefix", {"code", "periodo_2", "mpr", "pdc", "pdcc"}, {},
         "Colonne mancanti: ['pwp']\n\nColonne trovate: code, periodo_2, mpr, pdc, pdcc..."},
        {"every missing target, in target order", {"id_paziente", "mpr"}, {},
         "Colonne mancanti: ['pwp', 'pdc', 'pdcc']\n\nColonne trovate: code, mpr..."},
        {"only the first ten names", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "pwp"}, {},
         "Colonne mancanti: ['code', 'mpr', 'pdc', 'pdcc']\n\nColonne trovate: a, b, c, d, e, f, g, h, i, j..."},
    };
    // The error texts list the names after any renaming that already happened: in "pdcc before
    // pdc" the first column has become "pdc", so the found list reads "pdc, pdc".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The table has headers but no rows, because resolution only reads and renames columns.
        Table t = make_table(c.columns, {});
        if (c.error.empty()) {
            const AdherenceColumns cols = resolve_adherence_columns(t);
            EXPECT_EQ(names(t), c.renamed);
            // The returned handles address the renamed columns, so looking them up gives the
            // target names.
            EXPECT_EQ(t.column(cols.code).name, "code");
            EXPECT_EQ(t.column(cols.pdcc).name, "pdcc");
        } else {
            try {
                resolve_adherence_columns(t);
                ADD_FAILURE() << "no error";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

// Numbers pass through, and text that is a plain number counts after trimming (" 28 " gives 28).
// Everything else gives 0: "n.d.", an empty cell, a date, and a comma decimal such as "0,9".
TEST(AdherenceValue, NumbersPlainNumericTextsAndZeroForTheRest) {
    Table t;
    const std::vector<std::pair<Cell, double>> cases = {
        {Cell::number(0.9), 0.9},   {t.make_text("0.9"), 0.9}, {t.make_text(" 28 "), 28},
        {t.make_text("n.d."), 0},   {Cell(), 0},               {Cell::datetime(86'400'000), 0},
        {t.make_text("0,9"), 0},
    };
    // On failure the cell's text form is printed next to the wrong value.
    for (const auto& [cell, want] : cases) EXPECT_DOUBLE_EQ(adherence_value(cell), want) << text_form(cell);
}

// The table is taken by value because resolution renames its columns before compute_adherence
// reads them.
Adherence compute(Table t) {
    const auto cols = resolve_adherence_columns(t);
    return compute_adherence(t, cols);
}

// Throws when the code is absent, so a bad lookup fails the test instead of yielding a dangling
// reference.
const AdherencePatient& patient(const Adherence& a, const std::string& code) {
    for (const auto& p : a.result_df)
        if (p.code == code) return p;
    throw std::runtime_error("no patient " + code);
}

TEST(AdherenceCompute, PatientsMeansAndWeightedRatios) {
    // Patient 7: two rows, the second with a text PDC (counted as 0). Patient 3: periods summing
    // to 0. Patient "A-1": one row with numeric texts. A row without code takes no part.
    const Adherence a = compute(make_table({"code", "pwp", "mpr", "pdc", "pdcc"},
                                           {{7, 30, 0.8, 0.9, 1.0},
                                            {7, 60, 1.1, "n.d.", 0.5},
                                            {3, 0, 0.5, 0.5, 0.5},
                                            {3, nullptr, 0.7, 0.3, 0.1},
                                            {"A-1", "28", "0.5", " 1 ", nullptr},
                                            {nullptr, 1000, 9, 9, 9}}));
    // The row without a code is dropped, leaving patients 3, 7 and A-1.
    ASSERT_EQ(a.result_df.size(), 3u);
    // Numbers before texts: the codes cannot be compared, so their text forms are.
    EXPECT_EQ(a.result_df[0].code, "3");
    EXPECT_EQ(a.result_df[1].code, "7");
    EXPECT_EQ(a.result_df[2].code, "A-1");

    const auto& p7 = patient(a, "7");
    // Per-patient plain means: MPR (0.8 + 1.1) / 2 = 0.95, PDC (0.9 + 0) / 2 = 0.45 with "n.d." as
    // 0, PDCc (1.0 + 0.5) / 2 = 0.75. Persistence is the sum of the periods, 30 + 60 = 90.
    EXPECT_DOUBLE_EQ(p7.mpr, 0.95);
    EXPECT_DOUBLE_EQ(p7.pdc, 0.45);
    EXPECT_DOUBLE_EQ(p7.pdcc, 0.75);
    EXPECT_DOUBLE_EQ(p7.pers, 90);
    // Each prod_ is the sum of value × period: MPR gives 24 + 66 = 90 and PDC gives 27 + 0 = 27.
    // PDC_pond is then 27 / 90 = 0.3.
    EXPECT_DOUBLE_EQ(p7.prod_MPR, 0.8 * 30 + 1.1 * 60);
    EXPECT_DOUBLE_EQ(p7.prod_PDC, 0.9 * 30);
    EXPECT_DOUBLE_EQ(*p7.PDC_pond, 0.9 * 30 / 90);
    // Persistence in months divides the days by 30.4166…, so 90 days give about 2.96.
    EXPECT_DOUBLE_EQ(p7.pers_mesi, 90 / 30.416666666666668);

    // Periods 0 and empty sum to 0, so the weighted ratios stay absent rather than dividing by
    // zero. The plain PDC mean is still (0.5 + 0.3) / 2 = 0.4.
    const auto& p3 = patient(a, "3");
    EXPECT_DOUBLE_EQ(p3.pers, 0);
    EXPECT_FALSE(p3.MPR_pond || p3.PDC_pond || p3.PDCc_pond);
    EXPECT_DOUBLE_EQ(p3.pers_mesi, 0);
    EXPECT_DOUBLE_EQ(p3.pdc, 0.4);

    const auto& pa = patient(a, "A-1");
    // The text cells "28" and " 1 " are read as numbers, and the empty PDCc counts as 0.
    EXPECT_DOUBLE_EQ(pa.pers, 28);
    EXPECT_DOUBLE_EQ(pa.pdc, 1);
    EXPECT_DOUBLE_EQ(pa.pdcc, 0);

    // The patient with no persistence counts in the plain means, not in the weighted ones.
    EXPECT_DOUBLE_EQ(a.means.pdc, (0.45 + 0.4 + 1) / 3);
    // Patient 3 drops out of the weighted means because its persistence is zero: PDC_pond = (27 +
    // 28) / (90 + 28) ≈ 0.466.
    EXPECT_DOUBLE_EQ(a.means.PDC_pond, (0.9 * 30 + 1 * 28) / (90 + 28));
    EXPECT_DOUBLE_EQ(a.means.MPR_pond, (0.8 * 30 + 1.1 * 60 + 0.5 * 28) / (90 + 28));

    // Chart order: persistence ascending.
    std::vector<std::string> order;
    // chart_order holds indices into result_df, ordered by persistence: 3 (0), A-1 (28), 7 (90).
    for (auto i : a.chart_order) order.push_back(a.result_df[i].code);
    EXPECT_EQ(order, (std::vector<std::string>{"3", "A-1", "7"}));
}

TEST(AdherenceCompute, AllPeriodsZeroGiveZeroWeightedMeansInTheFigures) {
    // Both periods are 0, so no patient has weighted ratios. The population weighted means print
    // as 0.000 rather than being left out.
    const Adherence a = compute(make_table({"code", "pwp", "mpr", "pdc", "pdcc"}, {{1, 0, 1.5, 0.25, 0.125}, {2, 0, 0.5, 0.75, 0}}));
    // Plain means: MPR (1.5 + 0.5) / 2 = 1.000, PDC (0.25 + 0.75) / 2 = 0.500, PDCc (0.125 + 0) /
    // 2 = 0.0625, which prints with three decimals as 0.062.
    EXPECT_EQ(adherence_figures_text(a.means),
              "Media Aritmetica (Paz.):\n  MPR: 1.000\n  PDC: 0.500\n  PDCc:0.062\n\n"
              "Media Ponderata (Pers.):\n  MPR: 0.000\n  PDC: 0.000\n  PDCc:0.000");
}

// result_df is ordered by code, and "C" sorts before "a" and "b" because capitals come first. C
// has 5 and the other two tie at 10, so equal persistence keeps that code order.
TEST(AdherenceCompute, EqualPersistenceKeepsCodeOrderAndSearchFollowsChartOrder) {
    const Adherence a = compute(make_table({"code", "pwp", "mpr", "pdc", "pdcc"},
                                           {{"b", 10, 1, 1, 1}, {"C", 5, 1, 1, 1}, {"a", 10, 1, 1, 1}}));
    std::vector<std::string> order;
    for (auto i : a.chart_order) order.push_back(a.result_df[i].code);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "a", "b"}));
    // Search trims and ignores letter case. It returns the position in chart order: "  c " finds C
    // at 0 and "B" finds b at 2.
    EXPECT_EQ(find_adherence_patient(a, "  c "), std::optional<std::size_t>(0));
    EXPECT_EQ(find_adherence_patient(a, "B"), std::optional<std::size_t>(2));
    EXPECT_FALSE(find_adherence_patient(a, "d"));
}

TEST(AdherenceExport, WorkbookAsOpenpyxlReadsIt) {
    // Code 101 has two rows, one with period 0, so its persistence is 30. A-7 has only period 0,
    // so it has no weighted ratios.
    const Adherence a = compute(make_table({"code", "pwp", "mpr", "pdc", "pdcc"},
                                           {{101, 30, 0.12345, 0.5, 1}, {101, 0, 0.2, 0.5, 1}, {"A-7", 0, 1, 1, 1}}));
    corvane::testing::TempDir dir;
    const std::string path = dir.file("aderenze.xlsx");
    export_adherence_results(a, path);
    auto v = pvtest::openpyxl_view(path);
    ASSERT_EQ(v.count("error"), 0u) << v["error"];
    EXPECT_TRUE(v.count("sheet Sheet1"));
    // Header row A1 to I1: nine fixed names, each bold, thin-bordered and centred.
    const char* headers[] = {"code", "pers", "pers_mesi", "mpr", "pdc", "pdcc", "MPR_pond", "PDC_pond", "PDCc_pond"};
    for (int c = 0; c < 9; ++c) {
        const std::string cell = v["cell Sheet1!" + std::string(1, char('A' + c)) + "1"];
        EXPECT_EQ(pvtest::field(cell, "value"), headers[c]);
        EXPECT_EQ(pvtest::field(cell, "bold"), "1");
        EXPECT_EQ(pvtest::field(cell, "border"), "thin");
        EXPECT_EQ(pvtest::field(cell, "h"), "center");
    }
    // Row 2: code 101 as a number, framed; three decimals; row 3: empty weighted ratios.
    EXPECT_EQ(pvtest::field(v["cell Sheet1!A2"], "type"), "n");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!A2"], "value"), "101");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!A2"], "bold"), "1");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!A2"], "border"), "thin");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!B2"], "value"), "30");
    // 30 days / 30.4166… ≈ 0.986. MPR (0.12345 + 0.2) / 2 = 0.161725 shows as 0.162. MPR_pond =
    // 0.12345 × 30 / 30 shows as 0.123. Values are kept at three decimals.
    EXPECT_EQ(pvtest::field(v["cell Sheet1!C2"], "value"), "0.986");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!D2"], "value"), "0.162");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!G2"], "value"), "0.123");
    // Data cells outside the code column are not bold.
    EXPECT_EQ(pvtest::field(v["cell Sheet1!B2"], "bold"), "0");
    EXPECT_EQ(pvtest::field(v["cell Sheet1!A3"], "value"), "A-7");
    // A-7's absent weighted ratios become empty cells, which openpyxl reports as None.
    for (const char* c : {"G3", "H3", "I3"}) EXPECT_EQ(pvtest::field(v[std::string("cell Sheet1!") + c], "value"), "None") << c;
}

TEST(AdherenceFigure, BarsPersistenceAndMeanLineInChartOrder) {
    // Patient 10 has persistence 90 and patient 9 has 30, so chart order puts "9" first. The bars
    // therefore read 0.5, 0.9 rather than the file order.
    const Adherence a = compute(make_table({"code", "pwp", "mpr", "pdc", "pdcc"}, {{10, 90, 1, 0.9, 1}, {9, 30, 1, 0.5, 1}}));
    const html::Figure f = adherence_figure(a);
    // Only bars and persistence are traces. The mean is drawn as a layout shape with an
    // annotation.
    ASSERT_EQ(f.trace_count(), 2);
    const QJsonObject bars = f.traces()[0].toObject();
    EXPECT_EQ(bars["name"].toString(), "PDC (Singolo)");
    EXPECT_EQ(bars["x"].toArray(), (QJsonArray{"9", "10"}));
    EXPECT_EQ(bars["y"].toArray(), (QJsonArray{0.5, 0.9}));
    EXPECT_EQ(bars["opacity"].toDouble(), 0.6);
    const QJsonObject pers = f.traces()[1].toObject();
    EXPECT_EQ(pers["name"].toString(), "Persistenza (gg)");
    EXPECT_EQ(pers["yaxis"].toString(), "y2");
    EXPECT_EQ(pers["mode"].toString(), "lines+markers");
    EXPECT_EQ(f.get("xaxis.type").toString(), "category");
    EXPECT_EQ(f.get("yaxis.range").toArray(), (QJsonArray{0, 1.2}));
    EXPECT_EQ(f.get("title.text").toString(), "Analisi Aderenze (Interattiva)");
    const QJsonObject line = f.get("shapes").toArray()[0].toObject();
    // The dashed line sits at the plain PDC mean, (0.5 + 0.9) / 2 = 0.7.
    EXPECT_DOUBLE_EQ(line["y0"].toDouble(), 0.7);
    EXPECT_EQ(html::value_at(line, "line.dash").toString(), "dash");
    EXPECT_EQ(f.layout()["annotations"].toArray()[0].toObject()["text"].toString(), "Media PDC");
}

}  // namespace
}  // namespace corvane
