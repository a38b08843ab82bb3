/*
 * Tests the line-listing helpers on whole tables, subsets and empty row lists. get_range folds
 * date strings into one date or an "earliest al latest" span. pt_statistics builds the summary
 * line for a chosen list of row indices. report_bands gives each shown row a band of 0 or 1 that
 * flips whenever the report code changes.
 */
#include <gtest/gtest.h>

#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_filters.h"
#include "pharmacovigilance/adr_pt_stats.h"
#include "pv_test_files.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;

TEST(PtStats, DateRanges) {
    struct Case {
        std::vector<std::string> values;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{}, "-"},
        {{"", ""}, "-"},
        {{"12/03/2024", "12/03/2024"}, "12/03/2024"},
        {{"12/03/2024", "03/2024", "", "28/02/2024"}, "28/02/2024 al 12/03/2024"},
        {{"03/2024"}, "01/03/2024"},
        {{"3/3/2024", "31/02/2024", "2024-03-01", "xx/yy/zzzz", "15/06/2023"}, "15/06/2023"},  // strict form only
        {{"31/12/2023", "01/01/2024"}, "31/12/2023 al 01/01/2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(get_range(c.values), c.expected);
}

TEST(PtStats, StatisticsLine) {
    const Table t = load_pt_file(pvtest::kLineListing);
    std::vector<std::size_t> all(t.row_count());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    EXPECT_EQ(pt_statistics(t, all),
              "Reazioni: 18 | Schede: 10 | Gravi: 7 | Inserimento: 09/01/2024 al 28/03/2024 | "
              "Reazione: 01/01/2024 al 20/03/2024");
    EXPECT_EQ(pt_statistics(t, {}), "Reazioni: 0 | Schede: 0 | Gravi: 0 | Inserimento: - | Reazione: -");
    // One report: a single insertion date.
    EXPECT_EQ(pt_statistics(t, {3, 4, 5}),
              "Reazioni: 3 | Schede: 1 | Gravi: 1 | Inserimento: 22/01/2024 | Reazione: 17/01/2024 al 18/01/2024");
    // The mark is counted with a capital G only.
    const Table small = make_table({"codice rnf", "reazione avversa"}, {{"A", "Tosse (g)"}, {nullptr, "Febbre (G)"}});
    // With no date columns both ranges show "-". The row with a null report code adds no report,
    // so two reactions make one report.
    EXPECT_EQ(pt_statistics(small, {0, 1}), "Reazioni: 2 | Schede: 1 | Gravi: 1 | Inserimento: - | Reazione: -");
}

TEST(PtStats, ReportBands) {
    const Table t = make_table({"codice rnf"}, {{"A"}, {"A"}, {"B"}, {"C"}, {"C"}, {1}, {1}, {"A"}});
    // The numeric 1 differs from "C" and flips the band, and the last "A" flips it again although
    // A appeared earlier.
    EXPECT_EQ(report_bands(t, {0, 1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{0, 0, 1, 0, 0, 1, 1, 0}));
    // Bands follow the rows shown, not the whole table.
    EXPECT_EQ(report_bands(t, {0, 3, 4, 7}), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(report_bands(t, {}), (std::vector<int>{}));
}
