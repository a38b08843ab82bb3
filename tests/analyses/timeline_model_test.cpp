// The drug timeline's model: prepared rows, PDD buckets and their texts, chart order, colours,
// the screen legend and hover texts, the export's raw doses and gap-only periods, the mapping
// workbook rules and the label coverage.
#include "analyses/timeline_model.h"

#include <gtest/gtest.h>

#include <set>

#include "analyses/drug_mapping.h"
#include "common/spread_palette.h"
#include "data/dates.h"
#include "support/make_table.h"
#include "support/make_xlsx.h"

namespace corvane {
namespace {

using test::Date;
using test::make_table;
using test::V;

// Only drug_id is reported for a table holding code, dos and pdd, so pdd is not a required column.
// The message lists the names in the order given, each quoted inside brackets.
TEST(TimelineModel, RequiredColumnsMessage) {
    const Table t = make_table({"code", "dos", "pdd"}, {});
    EXPECT_EQ(missing_timeline_columns(t), (std::vector<std::string>{"drug_id"}));
    EXPECT_EQ(missing_columns_message({"drug_id"}), "Pannello richiede le colonne: ['drug_id']");
    EXPECT_EQ(missing_columns_message({"code", "drug_id", "dos"}), "Pannello richiede le colonne: ['code', 'drug_id', 'dos']");

    const std::string path = test::temp_dir() + "/senza_dos.xlsx";
    // The headers Code and Drug ID are matched to code and drug_id, which is why the error below
    // names dos alone.
    test::write_test_xlsx(path, {{"Code", "Drug ID"}, {"1", "7"}});
    // FAIL runs only if loading returns normally. An exception of another type escapes the catch
    // and fails the test by itself.
    try {
        load_timeline_table(path);
        FAIL() << "no error";
    } catch (const MissingColumnsError& e) {
        EXPECT_STREQ(e.what(), "Pannello richiede le colonne: ['dos']");
    }
}

TEST(TimelineModel, FieldTextsAndDoses) {
    struct Gap {
        const char* text;
        int days;
    };
    // Integer text is taken as is, with blanks trimmed and zero allowed. A decimal, a word or
    // empty text all fall back to 60 days.
    for (const Gap& g : {Gap{"60", 60}, Gap{" 45 ", 45}, Gap{"0", 0}, Gap{"30.5", 60}, Gap{"trenta", 60}, Gap{"", 60}})
        EXPECT_EQ(gap_from_text(g.text), g.days) << g.text;

    Table t;
    // A number cell or numeric text gives a dose. Unreadable text, an empty cell and a date cell
    // give no dose, so a date is never read as a number.
    EXPECT_EQ(read_pdd(Cell::number(100)), 100.0);
    EXPECT_EQ(read_pdd(t.make_text(" 2.5 ")), 2.5);
    EXPECT_EQ(read_pdd(t.make_text("n.d.")), std::nullopt);
    EXPECT_EQ(read_pdd(Cell()), std::nullopt);
    EXPECT_EQ(read_pdd(Cell::datetime(0)), std::nullopt);

    // Whole doses still print with one decimal. A missing dose prints as nan, which the drug texts
    // below reuse.
    EXPECT_EQ(pdd_text(100.0), "100.0");
    EXPECT_EQ(pdd_text(2.5), "2.5");
    EXPECT_EQ(pdd_text(0.0), "0.0");
    EXPECT_EQ(pdd_text(std::nullopt), "nan");
}

TEST(TimelineModel, BucketsAreNamedAfterTheirSmallestValue) {
    // 108 is compared with the bucket's smallest value, 100, not with 104. At 8 % away it opens
    // its own bucket, while 104 at 4 % joins. With 100 and 105, a 5 % step already splits them.
    EXPECT_EQ(pdd_buckets({100, 104, 108}), (std::vector<double>{100, 108}));
    EXPECT_EQ(pdd_buckets({100, 105}), (std::vector<double>{100, 105}));
    EXPECT_EQ(pdd_buckets({0, 0.01, 100}), (std::vector<double>{0, 0.01, 100}));  // 0 takes nobody in
    const std::vector<double> b{100, 108};
    // 104 lies in the bucket named 100, and a value equal to a bucket's name maps to that bucket.
    EXPECT_EQ(bucket_of(b, 104), 100);
    EXPECT_EQ(bucket_of(b, 108), 108);
}

TEST(TimelineModel, PreparedRowsCleanIdsAndDropIncompleteRows) {
    // Of the seven rows, those with no code, no drug ID or an unreadable date are dropped, which
    // leaves four. A missing or unreadable dose keeps the row.
    const Table t = make_table({"code", "drug_id", "dos", "pdd"},
                               {{"P1", 1001, Date{2024, 3, 1}, 100},
                                {"P1", 1001.0, "05/03/2024", "n.d."},
                                {" P1 ", "1001", Date{2024, 3, 10}, nullptr},
                                {nullptr, 1001, Date{2024, 3, 1}, 100},
                                {"P2", nullptr, Date{2024, 3, 1}, 100},
                                {"P2", 7, "non una data", 100},
                                {"P2", 7, Date{2024, 2, 1}, 50}});
    const PreparedRows p = prepare_timeline_rows(t);
    EXPECT_TRUE(p.has_pdd_column);
    ASSERT_EQ(p.rows.size(), 4u);
    // P2's 1 Feb row comes first, ahead of every P1 row in March, whatever the table order.
    EXPECT_EQ(p.rows[0].code, "P2");  // sorted by date
    EXPECT_EQ(p.rows[0].drug, "7");
    for (std::size_t i = 1; i < 4; ++i) {
        // " P1 ", 1001.0 and the text "1001" all clean to the same code and ID.
        EXPECT_EQ(p.rows[i].code, "P1");
        EXPECT_EQ(p.rows[i].drug, "1001");
    }
    EXPECT_EQ(p.rows[2].dos, make_datetime(2024, 3, 5));  // text read day first
    EXPECT_EQ(p.rows[2].pdd, std::nullopt);
}

// table is declared before rows, so it is built first and rows can be prepared from it in its
// default initialiser.
struct Fixture {
    // P1: drug 20 at 100 then 104 (one bucket), drug 3 at 108; P2 starts first, no dose.
    Table table = make_table({"code", "drug_id", "dos", "pdd"},
                             {{"P1", 20, Date{2024, 1, 10}, 100},
                              {"P1", 20, Date{2024, 1, 20}, 104},
                              {"P1", 3, Date{2024, 1, 15}, 108},
                              {"P2", 3, Date{2024, 1, 1}, nullptr},
                              {"P3", 20, Date{2024, 1, 1}, 100}});
    PreparedRows rows = prepare_timeline_rows(table);
};

TEST(TimelineModel, ScreenByDrugOrderColoursLegendAndHover) {
    Fixture f;
    TimelineOptions o;
    o.colour_by_pdd = false;
    const Timeline t = build_timeline(f.rows, o);
    EXPECT_FALSE(t.by_pdd);
    ASSERT_EQ(t.patients.size(), 3u);
    // First dispensing, ties by code.
    EXPECT_EQ(t.patients[0].code, "P2");
    EXPECT_EQ(t.patients[1].code, "P3");
    EXPECT_EQ(t.patients[2].code, "P1");
    // Drug IDs are compared as text, so "20" sorts before "3".
    EXPECT_EQ(t.drugs, (std::vector<std::string>{"20", "3"}));  // as text
    const auto& p1 = t.patients[2].periods;
    ASSERT_EQ(p1.size(), 2u);
    EXPECT_EQ(p1[0].drug, "20");  // drug by drug in ascending ID text order
    EXPECT_EQ(p1[1].drug, "3");
    EXPECT_EQ(p1[0].pdd, std::nullopt);  // no dose when colouring by drug
    // With two drugs, the second takes palette entry 19, not entry 1, so drug colours are spread
    // over the palette rather than taken in turn.
    EXPECT_EQ(t.colour_of(p1[0]), SPREAD_PALETTE[0]);
    EXPECT_EQ(t.colour_of(p1[1]), SPREAD_PALETTE[19]);

    // An empty label counts as no label, so the legend shows the ID 20.
    const DrugLabels labels{{"3", "Fantasimab"}, {"20", ""}};
    const auto legend = screen_legend(t, labels);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_EQ(legend[0].text, "Curva di Arruolamento");
    EXPECT_EQ(legend[1].text, "20");
    EXPECT_EQ(legend[2].text, "Fantasimab");
    // Drug 3 has one dispensing, so its end is 15 Jan plus 28 days, which is 12 Feb, marked as
    // extended. Drug 20 ends at its last dispensing, 20 Jan, without the mark.
    EXPECT_EQ(period_hover_text("P1", t.drug_text(p1[1], labels), p1[1]),
              "Paziente: P1\nFarmaco: Fantasimab\nInizio: 15-01-2024\nFine: 12-02-2024 (Auto-Estensione)");
    EXPECT_EQ(period_hover_text("P1", t.drug_text(p1[0], labels), p1[0]),
              "Paziente: P1\nFarmaco: 20\nInizio: 10-01-2024\nFine: 20-01-2024");

    // The search trims the query and ignores case. It returns the index of the match, or no value
    // when no code matches.
    EXPECT_EQ(find_code({"P2", "ab12", "P1"}, "  AB12 "), 1u);
    EXPECT_EQ(find_code({"P2"}, "x"), std::nullopt);
}

// Sixteen doses from 0.5 to 400: each its own colour on the screen and the page alike, while the
// palette lasts; the nineteenth dose takes the first colour again.
TEST(TimelineModel, DistinctDosesTakeDistinctColoursInWindowAndPage) {
    const std::vector<double> doses = {0.5, 1, 2.5, 5, 10, 20, 25, 50, 75, 100, 120, 150, 200, 250, 300, 400, 500, 600, 700};
    std::vector<std::vector<V>> cells;
    for (std::size_t i = 0; i < doses.size(); ++i) cells.push_back({"P" + std::to_string(i), 1, Date{2024, 1, 1}, doses[i]});
    const PreparedRows rows = prepare_timeline_rows(make_table({"code", "drug_id", "dos", "pdd"}, cells));
    TimelineOptions o;
    o.colour_by_pdd = true;
    const Timeline screen = build_timeline(rows, o);
    o.view = TimelineView::Export;
    const Timeline page = build_timeline(rows, o);
    std::set<std::uint32_t> seen;
    // The screen and the page must agree on every dose's colour. Only the first doses, as many as
    // the palette holds, must be distinct.
    for (std::size_t i = 0; i < doses.size(); ++i) {
        EXPECT_EQ(screen.pdd_colour(doses[i]), page.pdd_colour(doses[i])) << doses[i];
        if (i < std::size(kPddColours)) EXPECT_TRUE(seen.insert(page.pdd_colour(doses[i])).second) << doses[i];
    }
    EXPECT_NE(page.pdd_colour(0.5), page.pdd_colour(400));
    // 700 is the nineteenth dose and wraps round to the colour of 0.5.
    EXPECT_EQ(page.pdd_colour(700), page.pdd_colour(0.5));
    // No real dose may take the colour reserved for a missing dose.
    EXPECT_EQ(seen.count(kNoPddColour), 0u);
}

TEST(TimelineModel, ScreenByPddBucketsAndExportUsesRawDosesAndTheGapOnly) {
    Fixture f;
    TimelineOptions o;
    o.colour_by_pdd = true;
    const Timeline screen = build_timeline(f.rows, o);
    ASSERT_TRUE(screen.by_pdd);
    // 104 falls into bucket 100, so the screen shows two buckets for three doses.
    EXPECT_EQ(screen.pdd_values, (std::vector<double>{100, 108}));
    const auto& p1 = screen.patients[2].periods;
    ASSERT_EQ(p1.size(), 2u);
    EXPECT_EQ(p1[0].pdd, 100.0);  // 104 joined bucket 100: one period
    EXPECT_EQ(p1[0].end, make_datetime(2024, 1, 20));
    EXPECT_EQ(screen.colour_of(p1[0]), 0x1f77b4u);
    EXPECT_EQ(screen.colour_of(p1[1]), 0xd62728u);  // 108 is the third dose: its colour on the page too
    // P2 has no dose, so its period takes the no-dose colour.
    EXPECT_EQ(screen.colour_of(screen.patients[0].periods[0]), kNoPddColour);
    EXPECT_EQ(screen.drug_text(p1[1], {{"3", "Fantasimab"}}), "Fantasimab (PDD: 108.0)");
    // A missing dose keeps the PDD suffix, written as nan.
    EXPECT_EQ(screen.drug_text(screen.patients[0].periods[0], {}), "3 (PDD: nan)");
    std::vector<std::string> texts;
    for (const auto& e : screen_legend(screen, {})) texts.push_back(e.text);
    // The enrolment curve comes first, buckets follow in ascending order and the no-dose entry
    // comes last.
    EXPECT_EQ(texts, (std::vector<std::string>{"Curva di Arruolamento", "PDD: 100.0", "PDD: 108.0", "PDD: N/D"}));

    // The export: 100 and 104 are two colours; the order is the one given.
    o.view = TimelineView::Export;
    const std::vector<std::string> order{"P1", "P2", "P3"};
    // With an order given, patients follow it instead of first dispensing. So P1 is first although
    // P2 and P3 start earlier.
    const Timeline page = build_timeline(f.rows, o, &order);
    EXPECT_EQ(page.pdd_values, (std::vector<double>{100, 104, 108}));
    EXPECT_EQ(page.patients[0].code, "P1");
    EXPECT_EQ(page.pdd_colour(104), 0x2ca02cu);
    EXPECT_EQ(page.pdd_colour(108), 0xd62728u);
    // Each screen bucket keeps the colour its value has on the page. So 108 takes the third colour
    // on the screen even though it is only the second bucket.
    for (double v : screen.pdd_values) EXPECT_EQ(screen.pdd_colour(v), page.pdd_colour(v)) << v;

    // A dose change of 8 %: the screen splits the period, the page does not.
    const Table t = make_table({"code", "drug_id", "dos", "pdd"},
                               {{"P", 1, Date{2024, 1, 1}, 100}, {"P", 1, Date{2024, 1, 11}, 108}});
    const PreparedRows rows = prepare_timeline_rows(t);
    o.view = TimelineView::Screen;
    // On screen, 108 lies outside bucket 100, so the dose change starts a new period. In the
    // export only a gap splits a period, and the period keeps its first dose.
    EXPECT_EQ(build_timeline(rows, o).patients[0].periods.size(), 2u);
    o.view = TimelineView::Export;
    const auto one = build_timeline(rows, o).patients[0].periods;
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pdd, 100.0);

    // Without a pdd column the switch colours by drug.
    const Table no_pdd = make_table({"code", "drug_id", "dos"}, {{"P", 1, Date{2024, 1, 1}}});
    o.view = TimelineView::Screen;
    // colour_by_pdd is still set here, so the missing column alone turns dose colouring off.
    EXPECT_FALSE(build_timeline(prepare_timeline_rows(no_pdd), o).by_pdd);
}

TEST(TimelineModel, GapAndCycleComeFromTheOptions) {
    const Table t = make_table({"code", "drug_id", "dos"},
                               {{"P", 1, Date{2024, 1, 1}}, {"P", 1, Date{2024, 1, 31}}, {"Q", 1, Date{2024, 1, 2}}});
    const PreparedRows rows = prepare_timeline_rows(t);
    TimelineOptions o;
    // The dispensings are 30 days apart. A gap of 29 splits them, while a gap of 30 keeps them
    // together, so a distance equal to gap_days does not split.
    o.gap_days = 29;
    o.cycle_days = 10;
    const Timeline tl = build_timeline(rows, o);
    ASSERT_EQ(tl.patients[0].periods.size(), 2u);
    // The first period has one dispensing, so its end comes from cycle_days: 1 Jan plus 10 days.
    EXPECT_EQ(tl.patients[0].periods[0].end, make_datetime(2024, 1, 11));
    // P: [1 Jan, 11 Jan], gap, [31 Jan, 10 Feb]
    ASSERT_EQ(tl.patients[0].intervals.size(), 3u);
    // The middle interval, from 11 Jan to 31 Jan, covers the gap and holds no active period.
    EXPECT_TRUE(tl.patients[0].intervals[1].active.empty());
    o.gap_days = 30;
    EXPECT_EQ(build_timeline(rows, o).patients[0].periods.size(), 1u);
}

TEST(DrugMapping, SheetRulesAndCoverage) {
    // 10 rows, 2 without an ID; 1001.0 cleans to 1001; a later row overwrites; blanks trimmed.
    const Table sheet = make_table({"drug_id", "label"}, {{1001.0, "  Fantasimab  "},
                                                          {nullptr, "senza id"},
                                                          {"  ", "senza id"},
                                                          {"A12 ", "Immaginumab"},
                                                          {"7", "vecchio"},
                                                          {7, "Inventinib"},
                                                          {8, nullptr},
                                                          {9, 42},
                                                          {10, "Dieci"},
                                                          {"0011", "Undici"}});
    DrugLabels labels{{"99", "resta"}};
    // The count is all ten sheet rows, including the two skipped for a blank ID. Labels already
    // present, such as 99, are kept.
    EXPECT_EQ(apply_mapping_table(sheet, labels), 10u);
    // 1001.0 and "0011" clean to 1001 and 11. The later 7 row overwrites "vecchio", a missing
    // label becomes empty and the number 42 becomes text.
    const DrugLabels expected{{"1001", "Fantasimab"}, {"A12", "Immaginumab"}, {"7", "Inventinib"}, {"8", ""},
                              {"9", "42"},            {"10", "Dieci"},        {"11", "Undici"},    {"99", "resta"}};
    EXPECT_EQ(labels, expected);

    DrugLabels untouched{{"1", "x"}};
    // A sheet without a label column throws before changing anything, so the existing labels
    // survive.
    EXPECT_THROW(apply_mapping_table(make_table({"drug_id", "etichetta"}, {{1, "y"}}), untouched), MappingColumnsError);
    EXPECT_EQ(untouched, (DrugLabels{{"1", "x"}}));

    // Both an empty label and an unknown ID display as the ID itself.
    EXPECT_EQ(display_label("8", labels), "8");
    EXPECT_EQ(display_label("1001", labels), "Fantasimab");
    EXPECT_EQ(display_label("404", labels), "404");

    const Table data = make_table({"code", "drug_id"}, {{1, 1001.0}, {2, "8"}, {3, 404}, {4, nullptr}, {5, 1001}});
    // 1001.0 matches the cleaned key 1001, and the row with no ID is skipped. 8 counts as
    // unlabelled because its label is empty. The result is in text order, 404 before 8, not in
    // data order.
    const auto missing = unlabelled_drugs(data, labels);
    EXPECT_EQ(missing, (std::vector<std::string>{"404", "8"}));
    EXPECT_EQ(coverage_message(missing),
              "Errore Mapping: I seguenti drug_id presenti nel file dati non hanno una corrispondenza nel mapping "
              "caricato:\n\n404, 8");

    // The same from a workbook, header names normalised.
    const std::string path = test::temp_dir() + "/mapping.xlsx";
    // The headers Drug ID and " Label " are normalised to drug_id and label. The row with an empty
    // ID is counted in the 2 but adds no label, and the label is trimmed.
    test::write_test_xlsx(path, {{"Drug ID", " Label "}, {"1001", " Uno "}, {"", "vuoto"}});
    DrugLabels from_file;
    EXPECT_EQ(load_mapping_workbook(path, from_file), 2u);
    EXPECT_EQ(from_file, (DrugLabels{{"1001", "Uno"}}));
}

}  // namespace
}  // namespace corvane
