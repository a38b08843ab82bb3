/*
 * Checks RegistryState's counts label, its reset and its reload with both tool profiles, over the
 * five-row table from rows(). Each test drives the state by setting its public fields
 * (search_text, origin), adding filter records and clicking headers, then calls apply_filters and
 * perform_sort and reads the result through counts_text, display_count, cell_text and filters().
 * Filtering runs only when apply_filters is called, so a load alone leaves every row shown.
 */
#include <gtest/gtest.h>

#include "registries/registry_state.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;
using Type = FilterRecord::Type;

namespace {

Table rows() {
    // Five rows: "A" and "a" are two drugs, one row has no drug and one has no date; three rows
    // are Attivi and two Chiusi, giving two origins.
    return make_table({"farmaco", "Data termine monitoraggio", "Origine"}, {
                                                                               {"A", "01/01/2020", "Chiusi"},
                                                                               {"A", "01/01/2021", "Attivi"},
                                                                               {"a", "01/01/2022", "Attivi"},
                                                                               {nullptr, "01/01/2023", "Attivi"},
                                                                               {"B", "", "Chiusi"},
                                                                           });
}

}  // namespace

TEST(RegistryCounts, LabelsOfBothToolsBeforeAndAfterALoad) {
    RegistryState reg(raze1_profile());
    RegistryState inn(innovativi_profile());
    EXPECT_EQ(reg.counts_text(), "Righe: 0 | Farmaci univoci: 0");
    EXPECT_EQ(inn.counts_text(), "Righe: 0 | Fogli: 0 | Farmaci univoci: 0");
    reg.load(rows());
    inn.load(rows());
    // Drugs compared exactly ("A" and "a" are two), missing ones not counted.
    EXPECT_EQ(reg.counts_text(), "Righe visibili: 5 | Farmaci univoci: 3");
    // The innovative-drug label adds the number of origins ("Fogli orig."), here Attivi and
    // Chiusi.
    EXPECT_EQ(inn.counts_text(), "Righe filtrate: 5 | Fogli orig.: 2 | Farmaci univoci: 3");
    inn.origin = "Attivi";
    inn.apply_filters();
    // Only the Attivi rows stay: rows 2, 3 and 4 give 3 rows and 1 origin, and the drugs "A" and
    // "a" give 2, because the missing drug is not counted.
    EXPECT_EQ(inn.counts_text(), "Righe filtrate: 3 | Fogli orig.: 1 | Farmaci univoci: 2");
    inn.add_filter({Type::Exact, "nothing", std::nullopt});
    inn.apply_filters();
    // An Exact filter on "nothing" with no column matches no row, so every count drops to 0.
    EXPECT_EQ(inn.counts_text(), "Righe filtrate: 0 | Fogli orig.: 0 | Farmaci univoci: 0");

    // Without a drug column or an origin column: 0.
    RegistryState bare(innovativi_profile());
    // The single column "x" is neither the drug column nor the origin column.
    bare.load(make_table({"x"}, {{"1"}, {"2"}}));
    EXPECT_EQ(bare.counts_text(), "Righe filtrate: 2 | Fogli orig.: 0 | Farmaci univoci: 0");
}

TEST(RegistryReset, ClearsControlsAndSortsByTheDefaultColumnDescending) {
    RegistryState s(raze1_profile());
    s.load(rows());
    // Every control is moved away from its default before the reset, so each assertion below shows
    // that reset_controls changed it back.
    s.search_text = "attivi";
    s.origin = "Attivi";
    s.add_filter({Type::Text, "a", "farmaco"});
    s.header_click("farmaco");
    s.reset_controls();
    EXPECT_EQ(s.search_text, "");
    EXPECT_EQ(s.origin, "Tutti");
    EXPECT_TRUE(s.filters().empty());
    EXPECT_EQ(s.sort_column, "Data termine monitoraggio");
    EXPECT_FALSE(s.sort_ascending);
    s.apply_filters();
    s.perform_sort();
    const auto col = *s.combined().find("Data termine monitoraggio");
    std::vector<std::string> dates;
    for (std::size_t r = 0; r < s.display_count(); ++r) dates.push_back(s.cell_text(r, col));
    // Descending by date, with the empty date last.
    EXPECT_EQ(dates, (std::vector<std::string>{"01/01/2023", "01/01/2022", "01/01/2021", "01/01/2020", ""}));
}

TEST(RegistryLoad, KeepsSearchOriginAndRecords) {
    RegistryState s(raze1_profile());
    s.load(rows());
    s.search_text = "xyz";
    s.origin = "Chiusi";
    // Search, origin and filter are kept across the second load but take effect only at
    // apply_filters, and together they leave no row.
    s.add_filter({Type::Text, "b", std::nullopt});
    s.load(rows());
    EXPECT_EQ(s.search_text, "xyz");
    EXPECT_EQ(s.origin, "Chiusi");
    EXPECT_EQ(s.filters().size(), 1u);
    EXPECT_EQ(s.display_count(), 5u);  // shown in full until filtering runs
    s.apply_filters();
    EXPECT_EQ(s.display_count(), 0u);
}
