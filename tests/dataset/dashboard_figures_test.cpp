/*
 * Checks the text figures the dashboard builds from a Table: the statistics labels, the date range
 * with its projection, the short-treatment count and the two previews. Each test feeds them small
 * tables from make_table that mix nulls, blanks, and number and text cells. The last test reads a
 * workbook fixture through read_universal_dataset and summarize_dataset twice, once as is and once
 * with the single-delivery exclusion set in global state. It resets that state before and after,
 * so the flags cannot reach other tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dataset/dashboard_figures.h"
#include "dataset/dataset_rules.h"
#include "dataset/global_state.h"
#include "dataset/universal_dataset.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::V;

TEST(DashboardFigures, StatisticsLabels) {
    // hospital_name serves as the hospital column here, while later tables use hospital. The 200
    // in the PDD label comes from the row whose code is blank.
    const Table t = make_table({"code", "hospital_name", "drug_id", "pdd", "single_delivery"},
                               {
                                   {101, "Nord", 9, 100, "yes"},
                                   {101, "Sud", 10, 2.5, " YES "},
                                   {"A-7", "Nord", 10.0, 100, "no"},
                                   {nullptr, nullptr, nullptr, nullptr, nullptr},
                                   {" ", "Nord", 9, 200, nullptr},
                               });
    const auto s = statistics_labels(t, drug_id_list(t));
    EXPECT_EQ(s.hospitals, "Hospital: Nord, Sud");
    // Drug ids come back in text order, so 10 sorts before 9, and 10 and 10.0 merge into one id.
    // PDD values below sort as numbers instead.
    EXPECT_EQ(s.drugs, "Drug ID: 10, 9");
    EXPECT_EQ(s.pdds, "PDD: 2.5, 100, 200");
    // The padded upper-case YES counts as well. Two yes rows over 3 give 66.7%, with one decimal.
    EXPECT_EQ(s.single_delivery, "Single Delivery (yes): 2 (66.7%)");
    EXPECT_EQ(s.unique_codes, "Trattamenti Unici (Code): 3");
    EXPECT_EQ(s.total_records, "Record Totali: 3");

    // With no matching columns each figure reads N/D, but the record count falls back to the row
    // count, 2.
    const auto none = statistics_labels(make_table({"x"}, {{1}, {2}}), {});
    EXPECT_EQ(none.hospitals, "Hospital: N/D");
    EXPECT_EQ(none.drugs, "Drug ID: N/D");
    EXPECT_EQ(none.single_delivery, "Single Delivery (yes): N/D");
    EXPECT_EQ(none.unique_codes, "Trattamenti Unici (Code): N/D");
    EXPECT_EQ(none.total_records, "Record Totali: 2");

    // A code column with no values, an empty hospital column.
    const auto empty = statistics_labels(
        make_table({"code", "hospital", "single_delivery"}, {{nullptr, nullptr, "yes"}}), {});
    // A code column that exists but holds only nulls gives 0 rather than N/D, and the
    // single-delivery count then carries no percentage.
    EXPECT_EQ(empty.unique_codes, "Trattamenti Unici (Code): 0");
    EXPECT_EQ(empty.total_records, "Record Totali: 0");
    EXPECT_EQ(empty.single_delivery, "Single Delivery (yes): 1");
    EXPECT_EQ(empty.hospitals, "Hospital: ");
}

TEST(DashboardFigures, DateStatistics) {
    const Table t = make_table({"dmint", "dos"}, {{Date{2000, 1, 1}, Date{2023, 1, 4}},
                                                  {nullptr, "05/03/2023"},  // ambiguous: month first
                                                  {nullptr, Date{2024, 1, 4, 12}},
                                                  {nullptr, "garbage"}});
    // 28 is the cycle added to the latest date: 4 January 2024 plus 28 days is 1 February 2024.
    // dos wins over dmint, so the year-2000 date plays no part, and the garbage text is skipped.
    const auto d = date_statistics(t, 28);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->date_min, "Min dminT: 04/01/2023");
    EXPECT_EQ(d->date_max, "Max dmaxT: 04/01/2024");
    // The 393.5 days below are the 365 days and 12 hours between the dos extremes, plus the 28-day
    // cycle.
    EXPECT_EQ(d->date_proj, "Max dmaxT + GCiclo: 01/02/2024");
    // 393.5 days, rounded down to 393.
    EXPECT_EQ(d->date_diff, "Diff: 12.9 mesi (1.08 anni)");

    // Without dos the first fallback column in table order is used.
    const auto fb = date_statistics(make_table({"data", "dmaxt"}, {{"13/04/2023", Date{2020, 1, 1}}}), 1);
    ASSERT_TRUE(fb);
    // 13/04/2023 can only be read day first.
    EXPECT_EQ(fb->date_min, "Min dminT: 13/04/2023");
    // No date column, or a dos column with no readable date, gives no result at all.
    EXPECT_FALSE(date_statistics(make_table({"x"}, {{1}}), 28));
    EXPECT_FALSE(date_statistics(make_table({"dos"}, {{"x"}}), 28));
}

TEST(DashboardFigures, ShortTreatments) {
    std::vector<std::vector<V>> rows;
    for (int i = 0; i < 3; ++i) rows.push_back({1});
    for (int i = 0; i < 4; ++i) rows.push_back({2});
    for (int i = 0; i < 10; ++i) rows.push_back({3});
    const Table t = make_table({"code"}, rows);
    // Codes 1, 2 and 3 have 3, 4 and 10 rows. Under 4 only code 1 is short, 1 of 3 codes is 33.3%,
    // and under 11 all three are short.
    EXPECT_EQ(short_treatments_label(t, 4), "Trattamenti Brevi (<4): 1 (33.3%)");
    EXPECT_EQ(short_treatments_label(t, 11), "Trattamenti Brevi (<11): 3 (100.0%)");
    // A null code counts nothing and the label drops its percentage. Without a code column there
    // is no label.
    EXPECT_EQ(short_treatments_label(make_table({"code"}, {{nullptr}}), 4), "Trattamenti Brevi (<4): 0");
    EXPECT_FALSE(short_treatments_label(make_table({"x"}, {{1}}), 4));
}

TEST(DashboardFigures, Previews) {
    const Table t = make_table({"code", "hospital", "drug_id", "pdd", "x"},
                               {{1, "Nord", 1002.0, 100, 1}, {2, "Sud", "0012", 2.5, 2}, {3, "Nord", 1002, 7, 3},
                                {4, "Est", nullptr, 7, 4}, {5, "Ovest", nullptr, 8, 5}});
    // There is one row per distinct cleaned drug id, first seen first. 1002.0 and 1002 are one id,
    // 0012 becomes 12, and of the two null ids only Est stays, shown as NaN. code and x are left
    // out, and columns are right-aligned.
    EXPECT_EQ(per_drug_preview_text(t),
              "hospital  drug_id  pdd\n"
              "    Nord     1002  100\n"
              "     Sud       12  2.5\n"
              "     Est      NaN    7");
    // Without drug_id: the first 10 rows of the columns shown, or of all columns.
    const Table farmaco = make_table({"code", "farmaco"}, {{1, "A"}, {2, "B"}});
    // Neither table has drug_id. The first has none of the preview columns, so both its columns
    // return; the second keeps two of its three.
    EXPECT_EQ(per_drug_preview(farmaco).column_count(), 2u);
    EXPECT_EQ(per_drug_preview(make_table({"hospital", "pdd", "y"}, {{"N", 1, 0}})).column_count(), 2u);

    std::vector<std::string> names;
    std::vector<V> row;
    for (int i = 0; i < 16; ++i) {
        names.push_back("c" + std::to_string(i));
        row.push_back(i);
    }
    const Table wide = make_table(names, {row, row, row, row});
    const std::string text = processed_preview_text(wide);
    // A table of four rows by sixteen columns gives text with three line breaks that stops after
    // c13, the fourteenth column.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find("c13"), std::string::npos);
    EXPECT_EQ(text.find("c14"), std::string::npos);
}

TEST(UniversalDataset, FixtureLoadsAsTheDashboardShowsIt) {
    // Clears any flag an earlier test left set, so the first read sees every row.
    reset_global_state();
    const std::string path = std::string(CORVANE_FIXTURES) + "/workbooks/universal_lo_filled.xlsx";
    const auto data = read_universal_dataset(path);
    const auto s = summarize_dataset(data.table, 28, 4);
    EXPECT_EQ(s.rows, 40u);
    EXPECT_EQ(s.columns.front(), "code");
    // 33.3% is the 3 yes rows over the 9 unique codes, the same ratio as 2 over 3 in the first
    // test.
    EXPECT_EQ(s.statistics.single_delivery, "Single Delivery (yes): 3 (33.3%)");
    EXPECT_EQ(s.statistics.unique_codes, "Trattamenti Unici (Code): 9");
    EXPECT_EQ(s.drug_ids, (std::vector<std::string>{"1001", "1002", "1003"}));
    ASSERT_EQ(data.validation.size(), 4u);

    // With the exclusion on, the yes rows are gone from every figure.
    LOADED_FILE_PATH = path;
    // Both globals are set before the second read, which drops the 3 yes rows: 40 becomes 37.
    FILTER_SINGLE_DELIVERY = true;
    const auto filtered = read_universal_dataset(path);
    const auto fs = summarize_dataset(filtered.table, 28, 4);
    EXPECT_EQ(fs.rows, 37u);
    // rfind at position 0 checks only the start of the label.
    EXPECT_EQ(fs.statistics.single_delivery.rfind("Single Delivery (yes): 0 (0.0%)", 0), 0u);
    EXPECT_EQ(fs.statistics.total_records, "Record Totali: 37");
    // Resetting keeps the exclusion from reaching later tests.
    reset_global_state();
}
