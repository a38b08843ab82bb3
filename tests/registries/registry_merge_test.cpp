/*
 * Covers the steps that turn two registry workbooks into one table without any widget. These are
 * taking a date out of a file name, turning date columns into day-first texts, dropping rows
 * without a drug and tagging each row with its origin, merging the closed and active tables,
 * choosing the date label, and building the message texts. load_registry_file does reading, date
 * formatting and cleaning for one file, and its tables feed merge_registries. Tables are built in
 * memory and compared as grids of cell texts, in which a missing cell reads as an empty string.
 */
#include <gtest/gtest.h>

#include "data/read_error.h"
#include "registries/registry_columns.h"
#include "registries/registry_merge.h"
#include "registries/registry_workbooks.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::Date;
using corvane::test::make_table;
using corvane::test::table_rows;

using Names = std::vector<std::string>;
using Grid = std::vector<std::vector<std::string>>;

// The pattern is two digits, two digits and four digits, with at most one dash, dot or space
// between groups. It is sought in the base name only, and the first fit is returned as dd/mm/yyyy.
TEST(ExtractDate, FirstDayMonthYearInTheFileName) {
    struct Case {
        const char* name;
        std::optional<std::string> date;
    } cases[] = {
        {"Registri_chiusi_15-03-2024.xlsx", "15/03/2024"},
        {"registri attivi 15.03.2024.xls", "15/03/2024"},
        {"chiusi 15 03 2024.xlsx", "15/03/2024"},
        {"chiusi_15032024.xlsx", "15/03/2024"},
        {"chiusi_15-032024.xlsx", "15/03/2024"},
        {"attivi_20240315.xlsx", "20/24/0315"},       // taken as found, not validated
        {"x_99-99-9999.xlsx", "99/99/9999"},
        {"/cartella/15-03-2024/registri.xlsx", std::nullopt},  // the folder does not count
        {"/cartella/a 01-02-2023 b 04-05-2024.xlsx", "01/02/2023"},
        {"registri.xlsx", std::nullopt},
        {"15-03-24.xlsx", std::nullopt},
        {"1-03-2024.xlsx", std::nullopt},
        {"v2_15--03-2024.xlsx", std::nullopt},        // at most one separator
        {"a1515-03-2024.xlsx", "15/03/2024"},          // the first place that fits
    };
    // The message names the file whose expectation failed.
    for (const auto& c : cases) EXPECT_EQ(extract_date(c.name), c.date) << c.name;
}

TEST(FormatDates, DateColumnsBecomeDayFirstTexts) {
    Table t = make_table({"Data inizio", "Update DATE", "Scadenza", "Farmaco"},
                         {
                             {"03/04/2024", Date{2024, 4, 3}, "03/04/2024", "03/04/2024"},
                             {"2024-04-03", "31/02/2024", nullptr, nullptr},
                             {"non è una data", nullptr, "x", "x"},
                             {45000, true, nullptr, nullptr},
                             {nullptr, "3/4/2024 10:30", nullptr, nullptr},
                         });
    // The profile decides which columns hold dates, and here only the first two are treated so. In
    // them, ISO text, day-first text and date values all become dd/mm/yyyy, a time part is
    // dropped, and 31/02, plain words, a number and a boolean all become empty texts.
    format_dates(t, raze1_profile());
    EXPECT_EQ(table_rows(t), (Grid{
                                 {"03/04/2024", "03/04/2024", "03/04/2024", "03/04/2024"},
                                 {"03/04/2024", "", "", ""},
                                 {"", "", "x", "x"},
                                 {"", "", "", ""},
                                 {"", "03/04/2024", "", ""},
                             }));
    // Missing dates become empty texts; other columns keep their missing cells.
    EXPECT_TRUE(t.at(1, 0).is_text());
    EXPECT_TRUE(t.at(1, 2).empty());
    // "Scadenza" is a date column of the innovative drugs only.
    Table u = make_table({"Scadenza"}, {{"2025-01-31"}, {"x"}});
    // Under the innovative profile Scadenza is converted: ISO text becomes day-first and other
    // text becomes empty.
    format_dates(u, innovativi_profile());
    EXPECT_EQ(table_rows(u), (Grid{{"31/01/2025"}, {""}}));
}

TEST(CleanRegistry, DropsRowsWithoutADrugAndEmptyRowsAndAppendsTheOrigin) {
    const Table t = make_table({"Farmaco", "Data termine monitoraggio", "Note"}, {
                                                                                   {"Keytruda", "01/02/2024", "x"},
                                                                                   {"   ", "01/02/2024", "spazi"},
                                                                                   {nullptr, nullptr, "senza farmaco"},
                                                                                   {"", nullptr, nullptr},
                                                                                   {1001, "nessuna", nullptr},
                                                                                   {nullptr, nullptr, nullptr},
                                                                               });
    // Four rows go: the blank drug, the two missing drugs and the fully empty row. The numeric
    // drug 1001 stays as its text form, and nessuna in the date column comes out empty.
    const auto c = clean_registry(t, kOriginClosed);
    EXPECT_EQ(c.dropped, 4u);
    EXPECT_EQ(c.table.column_names(), (Names{"Farmaco", "Data termine monitoraggio", "Note", "Origine"}));
    EXPECT_EQ(table_rows(c.table), (Grid{{"Keytruda", "01/02/2024", "x", "Chiusi"}, {"1001", "", "", "Chiusi"}}));

    // Without a drug column only the empty rows go.
    const auto d = clean_registry(make_table({"FARMACO "}, {{nullptr}, {"  "}}), kOriginActive);
    // FARMACO with a trailing blank is not the drug column, so the blank-drug row stays and only
    // the row with no value at all is dropped.
    EXPECT_EQ(d.dropped, 1u);
    EXPECT_EQ(table_rows(d.table), (Grid{{"  ", "Attivi"}}));
}

TEST(MergeRegistries, ClosedColumnsOriginThenActiveOnlyColumns) {
    const auto chiusi = clean_registry(make_table({"Scheda", "Farmaco", "Data termine monitoraggio"},
                                                  {{"http://c/1", "A", "01/01/2020"}}),
                                       kOriginClosed);
    const auto attivi = clean_registry(make_table({"farmaco", "Scheda", "Stato MEA", "Farmaco"},
                                                  {{"b", "http://a/1", "attivo", "B"}}),
                                       kOriginActive);
    // Closed columns come first in their order, then Origine, then the columns only the active
    // table has, in its order. Each side gets empty cells in the other side's columns.
    const Table m = merge_registries(chiusi.table, attivi.table);
    // "farmaco" and "Farmaco" are two columns; names are matched exactly.
    EXPECT_EQ(m.column_names(),
              (Names{"Scheda", "Farmaco", "Data termine monitoraggio", "Origine", "farmaco", "Stato MEA"}));
    EXPECT_EQ(table_rows(m), (Grid{{"http://c/1", "A", "01/01/2020", "Chiusi", "", ""},
                                   {"http://a/1", "B", "", "Attivi", "b", "attivo"}}));
    // The active row has no value in the closed-only date column, rather than an empty text.
    EXPECT_TRUE(m.at(1, 2).empty());
}

TEST(MergeRegistries, DateLabelAfterTheActiveFile) {
    using O = std::optional<std::string>;
    struct Case {
        O chiusi, attivi;
        bool ask;
        O label;
    } cases[] = {
        {"15/03/2024", "15/03/2024", false, "registri al 15/03/2024"},
        {"15/03/2024", "20/24/0315", true, std::nullopt},
        {std::nullopt, "15/03/2024", false, "registri al 15/03/2024"},
        {"15/03/2024", std::nullopt, false, std::nullopt},
        {std::nullopt, std::nullopt, false, std::nullopt},
    };
    // A question is asked only when both names carry a date and the two differ. Otherwise the
    // label follows the active date, and no label is produced when the active name has none.
    for (const auto& c : cases) {
        const auto o = attivi_date_outcome(c.chiusi, c.attivi);
        EXPECT_EQ(o.ask, c.ask);
        EXPECT_EQ(o.label, c.label);
    }
}

TEST(MergeRegistries, BoxTexts) {
    EXPECT_EQ(chiusi_loaded_text(12, 3),
              "File CHIUSI caricato con successo (12 record validi resi disponibili, 3 record privi di farmaco "
              "ignorati).\nOra puoi caricare il file ATTIVI.");
    EXPECT_EQ(date_mismatch_text("15/03/2024", "16/03/2024"),
              "Attenzione: Le date nei nomi dei file non corrispondono!\nChiusi: 15/03/2024\nAttivi: 16/03/2024\n\n"
              "Vuoi procedere comunque?");
    // The totals add each pair: 10 + 20 valid gives 30 available, and 1 + 2 ignored gives 3
    // hidden.
    EXPECT_EQ(load_summary_text(10, 20, 1, 2),
              "--- STATISTICHE CARICAMENTO ---\n\nRecord VALIDATI (con farmaco indicato):\n  • Chiusi: 10\n"
              "  • Attivi: 20\n  • TOTALE DISPONIBILE: 30\n\nRecord IGNORATI (colonna farmaco vuota):\n"
              "  • Chiusi: 1\n  • Attivi: 2\n  • TOTALE NASCOSTI: 3");
}

TEST(LoadRegistryFile, ReadsTheFirstSheetWithUntrimmedHeaders) {
    const std::string path = corvane::test::temp_path("chiusi_15-03-2024.xlsx");
    corvane::test::write_workbook(
        path, {{"Registri", {{"Farmaco ", "Data termine monitoraggio", "", "Data termine monitoraggio"},
                             {"Keytruda", Date{2024, 3, 15}, "x", "01/01/2020"},
                             {nullptr, Date{2024, 3, 16}, nullptr, nullptr},
                             {"Opdivo", "01/02/2023", 5, nullptr}}},
               {"Altro", {{"Farmaco"}, {"ignorato"}}}});
    // Only the first sheet is read, so Altro never appears. The empty heading becomes Unnamed: 2
    // from its position, the repeated heading gets the suffix .1, and Origine is appended.
    const auto c = load_registry_file(path, kOriginClosed);
    // "Farmaco " (with a blank) is not the drug column: names are compared as they stand.
    EXPECT_EQ(c.table.column_names(),
              (Names{"Farmaco ", "Data termine monitoraggio", "Unnamed: 2", "Data termine monitoraggio.1", "Origine"}));
    // No column is named exactly Farmaco, so the row without a drug is kept and nothing is
    // dropped.
    EXPECT_EQ(c.dropped, 0u);
    // Date values become dd/mm/yyyy texts and the number 5 becomes its text form.
    EXPECT_EQ(table_rows(c.table), (Grid{{"Keytruda", "15/03/2024", "x", "01/01/2020", "Chiusi"},
                                         {"", "16/03/2024", "", "", "Chiusi"},
                                         {"Opdivo", "01/02/2023", "5", "", "Chiusi"}}));
    // A path with no file behind it makes the load throw.
    EXPECT_THROW(load_registry_file(corvane::test::temp_path("assente.xlsx"), kOriginClosed), std::exception);
}
