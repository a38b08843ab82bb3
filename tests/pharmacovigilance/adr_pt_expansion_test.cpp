/*
 * Tests the conversion of a line listing into one row per adverse reaction. select_pt_columns
 * picks the required columns by header, ignoring case and surrounding blanks, and throws
 * PtMissingColumns naming any that are absent. expand_pt_reports turns each line of a reaction
 * cell into its own row, numbered by contatore and carrying the report's other fields.
 * load_pt_file reads a workbook, or a CSV whose headings sit on row six, into that same expanded
 * form with pt_display_columns. split_reaction_line, cell_lines and pt_drug_text are the per-cell
 * steps.
 */
#include <gtest/gtest.h>

#include "data/value_text.h"
#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pv_test_files.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::column_texts;
using corvane::test::make_table;
using corvane::testing::TempDir;

TEST(PtExpansion, LineListingWorkbookBecomesOneRowPerReaction) {
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    // The callback receives (index, total) once per report: ten reports give (0, 10) through (9,
    // 10). Together they expand to 18 reaction rows.
    const Table t = load_pt_file(pvtest::kLineListing, [&](std::size_t d, std::size_t n) { progress.emplace_back(d, n); });
    EXPECT_EQ(t.column_names(), pt_display_columns());
    ASSERT_EQ(t.row_count(), 18u);
    EXPECT_EQ(progress.size(), 10u);
    EXPECT_EQ(progress.front(), (std::pair<std::size_t, std::size_t>{0, 10}));
    EXPECT_EQ(progress.back(), (std::pair<std::size_t, std::size_t>{9, 10}));

    // The report with three reaction lines.
    const auto counter = column_texts(t, "contatore");
    const auto rnf = column_texts(t, "codice rnf");
    const auto reaction = column_texts(t, "reazione avversa");
    const auto date = column_texts(t, "data reazione");
    const auto drug = column_texts(t, "farmaco");
    // contatore is the two-digit index of the line within its report, and rows 3 to 5 share the
    // same report code.
    EXPECT_EQ(std::vector<std::string>(counter.begin() + 3, counter.begin() + 6), (std::vector<std::string>{"00", "01", "02"}));
    EXPECT_EQ(std::vector<std::string>(rnf.begin() + 3, rnf.begin() + 6),
              (std::vector<std::string>{"1012467", "1012467", "1012467"}));
    // The "(G)" mark gains a red circle and the date moves to "data reazione". A line without a
    // date leaves that field empty. Every row of a report repeats the report's drug text, with the
    // blue circle before "(S)".
    EXPECT_EQ(reaction[3], "Neutropenia febbrile 🔴 (G)");
    EXPECT_EQ(date[3], "18/01/2024");
    EXPECT_EQ(reaction[5], "Astenia");
    EXPECT_EQ(date[5], "");
    for (int i = 3; i < 6; ++i) EXPECT_EQ(drug[i], "🔵 (S) FANTASIMAB; (C) DESAMETASONE; (C) ONDANSETRONE");
    // A month/year date, empty lines and trailing blanks inside cells.
    EXPECT_EQ(reaction[2], "Cefalea");
    EXPECT_EQ(date[2], "01/2024");
    EXPECT_EQ(reaction[7], "Nausea");
    EXPECT_EQ(reaction[8], "Vomito");
    EXPECT_EQ(drug[7], "🔵 (S) INVENTINIB; (C) PANTOPRAZOLO");
    // Insertion dates as day/month/year, a text date read day first; a blank age stays blank.
    const auto ins = column_texts(t, "data inserimento");
    EXPECT_EQ(ins[0], "09/01/2024");
    // Row 6 takes its insertion date from a text cell, read day first.
    EXPECT_EQ(ins[6], "05/02/2024");
    EXPECT_EQ(column_texts(t, "età")[6], "");
    EXPECT_EQ(column_texts(t, "età")[0], "67");
    EXPECT_EQ(column_texts(t, "decesso")[6], "Sì");
}

TEST(PtExpansion, ReactionLines) {
    struct Case {
        const char* line;
        PtReactionLine expected;
    };
    // A whole-word date, dd/mm/yyyy or mm/yyyy, is taken out of the line. When there are two, the
    // first becomes the date and both leave the text. A one-digit day or month, digits glued to
    // the slash, or a five-digit year keep the text unchanged. Each capital "(G)" gains the red
    // circle.
    const std::vector<Case> cases = {
        {"Orticaria (G) 12/03/2024", {"Orticaria 🔴 (G)", "12/03/2024"}},
        {"Cefalea 03/2024", {"Cefalea", "03/2024"}},
        {"12/03/2024 Prurito 13/03/2024", {"Prurito", "12/03/2024"}},
        {"Dispnea (G)", {"Dispnea 🔴 (G)", ""}},
        {"Lotto 1203/2024", {"Lotto 1203/2024", ""}},    // not a whole-word date
        {"Rash 2/3/2024", {"Rash 2/3/2024", ""}},        // one-digit day and month are no date
        {"Dose 12/03/20245", {"Dose 12/03/20245", ""}},
        {"Edema (G) (G)", {"Edema 🔴 (G) 🔴 (G)", ""}},
        {"Reazione (g)", {"Reazione (g)", ""}},          // only the capital marker
    };
    for (const auto& c : cases) EXPECT_EQ(split_reaction_line(c.line), c.expected) << c.line;
}

TEST(PtExpansion, CellLinesAndDrugs) {
    Table t;
    // Lines are split on \r\n, \n or \r, then trimmed, and empty ones are dropped. An empty cell
    // gives no lines, and a number gives its text.
    EXPECT_EQ(cell_lines(t.make_text(" a \r\n\n b\rc \n ")), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cell_lines(Cell()), (std::vector<std::string>{}));
    EXPECT_EQ(cell_lines(Cell::number(42)), (std::vector<std::string>{"42"}));
    // The lines are joined with "; ", and every "(S)", including a trailing one, gets the blue
    // circle before it.
    EXPECT_EQ(pt_drug_text(t.make_text("(C) IBUPROFENE\n\n(S) AMOXICILLINA (S) \n")),
              "(C) IBUPROFENE; 🔵 (S) AMOXICILLINA 🔵 (S)");
}

TEST(PtExpansion, EmptyCellsKeepTheReport) {
    const Table raw = make_table({" Codice RNF", "DATA INSERIMENTO", "tipo segnalazione", "Età", "sesso",
                                  "reazione avversa", "farmaco", "decesso", "altro"},
                                 {{"A1", "31/12/2023", "Spontanea", 40, "F", nullptr, nullptr, "No", "x"},
                                  {"A2", "non so", "Spontanea", 41, "M", "Tosse", "(S) X", "No", "y"}});
    // Headers in another case or with blanks still match. A report whose reaction and drug cells
    // are empty still yields one row with counter "00". The unreadable date "non so" becomes
    // empty.
    const Table t = expand_pt_reports(select_pt_columns(raw));
    ASSERT_EQ(t.row_count(), 2u);
    EXPECT_EQ(column_texts(t, "reazione avversa"), (std::vector<std::string>{"", "Tosse"}));
    EXPECT_EQ(column_texts(t, "contatore"), (std::vector<std::string>{"00", "00"}));
    EXPECT_EQ(column_texts(t, "farmaco"), (std::vector<std::string>{"", "🔵 (S) X"}));
    EXPECT_EQ(column_texts(t, "data inserimento"), (std::vector<std::string>{"31/12/2023", ""}));
}

TEST(PtExpansion, MissingColumnsAreNamed) {
    const Table raw = make_table({"codice rnf", "farmaco", "sesso", "età"}, {{"A1", "X", "F", 3}});
    try {
        // Only the four required columns missing from raw are listed, in the order shown below.
        select_pt_columns(raw);
        FAIL() << "no error";
    } catch (const PtMissingColumns& e) {
        EXPECT_STREQ(e.what(),
                     "Il file non contiene le seguenti colonne obbligatorie alla riga 6:\n"
                     "data inserimento, tipo segnalazione, reazione avversa, decesso");
    }
}

TEST(PtExpansion, CsvWithHeadingsOnRowSixAndNoData) {
    TempDir dir;
    const std::string header =
        "codice rnf,data inserimento,tipo segnalazione,età,sesso,reazione avversa,farmaco,decesso\n";
    const std::string title = "Elenco schede\nStruttura\nPeriodo\nEstrazione\n-\n";
    // Five title lines put the headings on row six. With no data lines the table is empty but
    // still has the display columns.
    pvtest::put_file(dir.file("vuoto.csv"), title + header);
    const Table empty = load_pt_file(dir.file("vuoto.csv"));
    EXPECT_EQ(empty.row_count(), 0u);
    EXPECT_EQ(empty.column_names(), pt_display_columns());

    pvtest::put_file(dir.file("uno.csv"),
                     title + header + "R9,02/01/2024,Spontanea,50,M,\"Nausea (G) 01/01/2024\nCefalea\",(S) X,No\n");
    const Table t = load_pt_file(dir.file("uno.csv"));
    EXPECT_EQ(column_texts(t, "reazione avversa"), (std::vector<std::string>{"Nausea 🔴 (G)", "Cefalea"}));
    EXPECT_EQ(column_texts(t, "data inserimento"), (std::vector<std::string>{"02/01/2024", "02/01/2024"}));
}
