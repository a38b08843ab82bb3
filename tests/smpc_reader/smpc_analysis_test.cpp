/*
 * Tests the whole-file analyses, on fixture PDFs and on small PDFs written with mini_pdf.
 * analyze_section_4_8 gives the drug name, the table page range, the cleaned section text and,
 * when one is found, a ReactionsTable. extract_5_1_data gives sections 4.1 and 5.1, plus 5.1's
 * tables drawn as text grids for the assistant. The file also checks the filter over the preview
 * box, the cut helpers, and the PdfError thrown for unreadable files.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/odd_paths.h"

#include "mini_pdf.h"
#include "smpc_reader/reaction_filters.h"
#include "smpc_reader/section_5_1.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/text_grid.h"

using namespace corvane::smpc;

namespace {
const std::string kPdfDir = CORVANE_FIXTURES "/pdf/";
}  // namespace

TEST(SmpcAnalysis, ItalianSample) {
    Section48Analysis a = analyze_section_4_8(kPdfDir + "smpc_it_sample.pdf");
    EXPECT_EQ(a.text.drug_name, QString("Fantasimab 100 mg polvere per concentrato per soluzione per infusione"));
    EXPECT_EQ(a.text.table_pages.first, 3);
    EXPECT_EQ(a.text.table_pages.last, 4);
    const QString& s = a.text.section_text;
    // The section starts at its heading and loses page footers such as "Pagina" and "1/10", and it
    // stops before 4.9.
    EXPECT_TRUE(s.startsWith("4.8 Effetti indesiderati\n")) << s.left(80).toStdString();
    EXPECT_FALSE(s.contains("4.9"));
    EXPECT_FALSE(s.contains("Pagina"));
    EXPECT_FALSE(s.contains("1/10"));
    EXPECT_TRUE(s.contains("molto comune ( ); comune ( , <)"));
    EXPECT_TRUE(s.contains(" 'incidenza"));  // the elided article's consonant is gone

    ASSERT_TRUE(a.table);
    const ReactionsTable& t = *a.table;
    EXPECT_EQ(t.columns, (QStringList{"Classificazione per sistemi e organi", "Frequenza", "Reazione avversa"}));
    // 35 reactions and the header repeated on page 4, kept as an ordinary row.
    ASSERT_EQ(t.rows.size(), 36u);
    EXPECT_EQ(t.rows[0], (QStringList{"Infezioni ed infestazioni", "Comune", "Infezione delle vie respiratorie superiori"}));
    auto repeated = std::find(t.rows.begin(), t.rows.end(), t.columns);
    EXPECT_NE(repeated, t.rows.end());
    auto vomit = std::find_if(t.rows.begin(), t.rows.end(), [](const QStringList& r) { return r[2].startsWith("Vomito"); });
    ASSERT_NE(vomit, t.rows.end());
    EXPECT_EQ((*vomit)[0], "");  // under the merged cell
    EXPECT_EQ(t.rows.back(), (QStringList{"Esami diagnostici", "Non nota", "Aumento della lipasi"}));

    // Filters over the box: the section text followed by the grid.
    QString box = preview_box_text(s, a.table);
    // The box is the section text followed by the table grid. One table row matches, and each hit
    // is a position in the box; the last hit falls in the grid.
    FilterOutcome nausea = run_reaction_filter(box, a.table, "Nausea");
    EXPECT_EQ(nausea.rows, 1);
    EXPECT_GE(nausea.hits.size(), 3u);  // the summary, the table text and the grid
    EXPECT_EQ(box.mid(nausea.hits.back(), 6).toLower(), "nausea");
}

// In the English documents the drug name, the 4.8 heading and the page range are found, but no
// reactions table is built.
TEST(SmpcAnalysis, EmaProductInformation) {
    struct Case {
        const char* file;
        int first, last;
        const char* drug;
    } cases[] = {
        {"xenical-epar-product-information_en.pdf", 5, 7, "Xenical 120 mg hard capsules"},
        {"biktarvy-epar-product-information_en.pdf", 13, 15, "Biktarvy 30 mg/120 mg/15 mg film-coated tablets"},
    };
    for (const auto& c : cases) {
        Section48Analysis a = analyze_section_4_8(kPdfDir + c.file);
        EXPECT_EQ(a.text.drug_name, QString(c.drug)) << c.file;
        EXPECT_EQ(a.text.table_pages.first, c.first) << c.file;
        EXPECT_EQ(a.text.table_pages.last, c.last) << c.file;
        EXPECT_TRUE(a.text.section_text.startsWith("4.8 Undesirable effects\n")) << c.file;
        EXPECT_FALSE(a.text.section_text.contains("4.9 Overdose")) << c.file;
        // English tables carry none of the Italian keywords.
        EXPECT_FALSE(a.table) << c.file;
    }
}

// The failure is added only when no exception arrives. The 4.8 analysis's message must name the
// file, and the 5.1 extraction must also throw PdfError for the same two files.
TEST(SmpcAnalysis, BrokenFilesThrowTheMessageTheBoxShows) {
    for (const char* f : {"not_a_pdf.pdf", "truncated.pdf"}) {
        try {
            analyze_section_4_8(kPdfDir + f);
            ADD_FAILURE() << f;
        } catch (const PdfError& e) {
            EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
        }
        EXPECT_THROW(extract_5_1_data(kPdfDir + f), PdfError);
    }
}

// With no headings, the section is every page joined by a newline with none at the end, the range
// is 1..1, and there is no table. Indications fall back to kIndicationsNotFound, while
// pharmacodynamics and tables stay empty.
TEST(SmpcAnalysis, NoHeadingMeansWholeTextAndPageOne) {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const std::string path = dir.filePath("plain.pdf").toStdString();
    corvane::smpc::testing::write_file(
        path, corvane::smpc::testing::mini_pdf({"BT /F1 12 Tf 72 770 Td (Prima pagina, nessun titolo) Tj ET",
                                                "BT /F1 12 Tf 72 770 Td (Seconda pagina) Tj ET"}));
    Section48Analysis a = analyze_section_4_8(path);
    EXPECT_EQ(a.text.section_text, "Prima pagina, nessun titolo\nSeconda pagina");
    EXPECT_EQ(a.text.table_pages.first, 1);
    EXPECT_EQ(a.text.table_pages.last, 1);
    EXPECT_FALSE(a.table);
    Section51Data d = extract_5_1_data(path);
    EXPECT_EQ(d.indications, kIndicationsNotFound);
    EXPECT_EQ(d.pharmacodynamics, "");
    EXPECT_EQ(d.tables, "");
}

// Each text starts at its own heading and stops before the next one. Tables are drawn as grids
// framed by "+" lines, each followed by a blank line. A cell's text wraps onto further grid lines,
// as with "0,72 (0,60-" and "0,86)".
TEST(SmpcAnalysis, Section51ForTheAssistant) {
    Section51Data d = extract_5_1_data(kPdfDir + "smpc_it_sample.pdf");
    EXPECT_TRUE(d.indications.startsWith("4.1 ")) << d.indications.left(60).toStdString();
    EXPECT_FALSE(d.indications.contains("4.2"));
    EXPECT_TRUE(d.pharmacodynamics.startsWith("5.1 ")) << d.pharmacodynamics.left(60).toStdString();
    EXPECT_FALSE(d.pharmacodynamics.contains("5.2 "));
    // Tables keep what the text loses: fractions. Cells wrap as printed.
    EXPECT_TRUE(d.tables.contains("| 0,72 (0,60- | 45/120     |")) << d.tables.toStdString();
    EXPECT_TRUE(d.tables.contains("| 0,86)       | (37,5%)    |"));
    EXPECT_TRUE(d.tables.contains("| Tabella 3: Risultati di efficacia negli studi FANTA-1, FANTA-2 e FANTA-3 |   "));
    EXPECT_TRUE(d.tables.startsWith("+")) << d.tables.left(200).toStdString();
    EXPECT_TRUE(d.tables.endsWith("+\n\n"));
    EXPECT_TRUE(d.tables.contains("| 0 "));
}

// Section 4.1 ends at 4.2 even in keyword form and in lower case, and 5.1 ends at 5.2. A missing
// start heading gives "", a missing end runs to the end of the text, and with no 4.2 the 4.1 cut
// stops at 2000 characters.
TEST(SmpcAnalysis, Section41And51Cuts) {
    struct Case {
        const char* text;
        const char* cut41;
        const char* cut51;
    } cases[] = {
        {"a\n4.1 Indicazioni\nx\n4.2 Posologia\ny\n5.1 Proprietà\nz\n5.2 Proprietà\nw",
         "4.1 Indicazioni\nx\n", "5.1 Proprietà\nz\n"},
        {"vedi 4.1 Indicazioni x 4.2 posologia y", "4.1 Indicazioni x ", ""},
        {"5.1 Farmacodinamiche\nfino alla fine", "", "5.1 Farmacodinamiche\nfino alla fine"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cut_section_4_1(QString::fromUtf8(c.text)), QString::fromUtf8(c.cut41)) << c.text;
        EXPECT_EQ(cut_section_5_1(QString::fromUtf8(c.text)), QString::fromUtf8(c.cut51)) << c.text;
    }
    // Without a 4.2 heading, 2000 characters.
    QString long_text = "4.1 Indicazioni\n" + QString(3000, 'x');
    EXPECT_EQ(cut_section_4_1(long_text).size(), 2000);
}

// A row with every cell absent is dropped, and an absent cell in a kept row is blank. The header
// row holds the column numbers 0, 1, and each column is as wide as its longest text plus a space
// on each side, so "FANTA-1" makes the first column 9 wide.
TEST(SmpcAnalysis, AssistantGridDropsAbsentRows) {
    std::vector<TableRow> rows = {{std::string("Studio"), std::string("HR")}, {std::nullopt, std::nullopt},
                                  {std::string("FANTA-1"), std::nullopt}};
    EXPECT_EQ(assistant_table_grid(rows),
              "+---------+----+\n| 0       | 1  |\n|---------+----|\n| Studio  | HR |\n| FANTA-1 |    |\n+---------+----+\n\n");
}
