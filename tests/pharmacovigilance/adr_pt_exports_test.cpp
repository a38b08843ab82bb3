/*
 * Tests the three exports of the expanded listing. Each export takes a PtShown, the table plus the
 * row indices to show in that order. Rows are banded by report: the band flips when the report
 * code changes, alternating white and light blue as the xlsx fill and as the HTML class. Serious
 * "(G)" reactions are marked red and "(S)" drugs blue. The PDF drops the circles and cuts long
 * cell texts.
 */
#include <gtest/gtest.h>

#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_exports.h"
#include "pharmacovigilance/adr_pt_filters.h"
#include "pv_test_files.h"

using namespace corvane;
using corvane::testing::TempDir;

namespace {

// Loaded once, on first use, and shared by every test in this file.
const Table& listing() {
    static const Table t = load_pt_file(pvtest::kLineListing);
    return t;
}

// Indices 0 to row_count - 1, meaning every row in table order.
std::vector<std::size_t> all_rows() {
    std::vector<std::size_t> r(listing().row_count());
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = i;
    return r;
}

}  // namespace

TEST(PtExports, WorkbookHoldsTextsBandsAndMarks) {
    TempDir dir;
    const std::string path = dir.file("pt.xlsx");
    // Rows 0, 2 and 3: three reports, so bands 0, 1, 0.
    export_pt_xlsx(path, PtShown{listing(), {0, 2, 3}});
    auto v = pvtest::openpyxl_view(path);
    ASSERT_FALSE(v.count("error")) << v["error"];
    using pvtest::field;
    EXPECT_TRUE(v.count("sheet Sheet"));
    EXPECT_EQ(field(v["cell Sheet!A1"], "value"), "contatore");
    // The header row has no fill and is not bold.
    EXPECT_EQ(field(v["cell Sheet!A1"], "fill"), "-");
    EXPECT_EQ(field(v["cell Sheet!A1"], "bold"), "0");
    EXPECT_EQ(field(v["cell Sheet!J1"], "value"), "decesso");
    struct Expect {
        const char* cell;
        const char* value;
        const char* fill;
        const char* font;
        const char* bold;
    };
    const std::vector<Expect> cells = {
        {"A2", "00", "FFFFFF", "-", "0"},
        {"B2", "1012345", "FFFFFF", "-", "0"},          // numbers written as text
        {"H2", "Orticaria 🔴 (G)", "FFFFFF", "FF0000", "1"},
        {"I2", "🔵 (S) AMOXICILLINA; (C) PARACETAMOLO", "FFFFFF", "0000FF", "1"},
        {"H3", "Cefalea", "F0F7FF", "-", "0"},
        {"G3", "01/2024", "F0F7FF", "-", "0"},
        {"H4", "Neutropenia febbrile 🔴 (G)", "FFFFFF", "FF0000", "1"},
    };
    for (const auto& e : cells) {
        const std::string line = v[std::string("cell Sheet!") + e.cell];
        EXPECT_EQ(field(line, "type"), "s") << e.cell << ": " << line;
        EXPECT_EQ(field(line, "value"), e.value) << e.cell;
        EXPECT_EQ(field(line, "fill"), e.fill) << e.cell;
        // A font read back starting with "-" is treated as the default "-".
        EXPECT_EQ(field(line, "font").substr(0, 1) == "-" ? "-" : field(line, "font"), e.font) << e.cell;
        EXPECT_EQ(field(line, "bold"), e.bold) << e.cell;
    }
}

TEST(PtExports, PdfTextsAndPages) {
    // The circle goes but the blanks around it stay, and leading blanks are trimmed. Texts are cut
    // at 40 characters, not bytes: "(S) AMOXICILLINA; (C) PARACETAMOLO; (C) " is exactly 40 long,
    // and 43 accented letters keep only 40.
    EXPECT_EQ(pt_pdf_text("Orticaria 🔴 (G)"), "Orticaria  (G)");
    EXPECT_EQ(pt_pdf_text(" 🔵 (S) AMOXICILLINA; (C) PARACETAMOLO; (C) CLORFENAMINA"),
              "(S) AMOXICILLINA; (C) PARACETAMOLO; (C) ");
    EXPECT_EQ(pt_pdf_text("àèìòùàèìòùàèìòùàèìòùàèìòùàèìòùàèìòùàèìòùàèì"), "àèìòùàèìòùàèìòùàèìòùàèìòùàèìòùàèìòùàèìòù");

    TempDir dir;
    const std::string path = dir.file("pt.pdf");
    export_pt_pdf(path, PtShown{listing(), all_rows()});
    // All 18 rows fit on one page, and there is no title line.
    EXPECT_EQ(pvtest::pdf_pages(path), 1);
    const std::string text = pvtest::pdf_page_text(path, 1);
    EXPECT_NE(text.find("contatore"), std::string::npos);
    EXPECT_NE(text.find("Orticaria (G)"), std::string::npos) << text;  // -layout folds the double blank
    EXPECT_EQ(text.find("Analisi"), std::string::npos);                 // no page header

    // Many rows flow onto more pages; the column header only on the first.
    std::vector<std::size_t> many;
    // Six copies of the listing, 108 rows, need at least three pages.
    for (int k = 0; k < 6; ++k)
        for (std::size_t r : all_rows()) many.push_back(r);
    export_pt_pdf(path, PtShown{listing(), many});
    const int pages = pvtest::pdf_pages(path);
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pvtest::pdf_page_text(path, 2).find("contatore"), std::string::npos);
}

TEST(PtExports, HtmlMarksAndBands) {
    // In the reaction column the span runs from "(G)" to the end of the text. In the drug column
    // each "(S)" entry up to its ";" is wrapped, while "(C)" entries are not. Other columns are
    // only escaped, and text inside the spans is escaped too.
    EXPECT_EQ(pt_html_cell("reazione avversa", "Orticaria 🔴 (G) <lieve>"),
              "Orticaria 🔴 <span style=\"color:red;font-weight:bold;\">(G) &lt;lieve&gt;</span>");
    EXPECT_EQ(pt_html_cell("farmaco", "🔵 (S) A&B; (C) C; 🔵 (S) D"),
              "🔵 <span style=\"color:blue;font-weight:bold;\">(S) A&amp;B</span>; (C) C; 🔵 "
              "<span style=\"color:blue;font-weight:bold;\">(S) D</span>");
    EXPECT_EQ(pt_html_cell("sesso", "(S) <F>"), "(S) &lt;F&gt;");

    const std::string h = pt_html(PtShown{listing(), {0, 1, 2}});
    EXPECT_EQ(h.rfind("<html>\n<head>\n<style>\n", 0), 0u);
    EXPECT_NE(h.find("table { border-collapse: collapse; width: 100%; }"), std::string::npos);
    EXPECT_NE(h.find("th, td { border: 1px solid #ddd; padding: 8px; text-align: left; }"), std::string::npos);
    EXPECT_NE(h.find("th { background-color: #4472c4; color: white; }"), std::string::npos);
    EXPECT_NE(h.find(".group1 { background-color: #f0f7ff; }"), std::string::npos);
    EXPECT_NE(h.find("</style>\n</head>\n<body>\n<table>\n<tr><th>contatore</th><th>codice rnf</th>"), std::string::npos);
    // Rows 0 and 1 share report 1012345 and take no class. Row 2 starts report 1012399 and takes
    // group1.
    EXPECT_NE(h.find("<tr><td>00</td><td>1012345</td>"), std::string::npos);
    EXPECT_NE(h.find("<tr><td>01</td><td>1012345</td>"), std::string::npos);
    EXPECT_NE(h.find("<tr class=\"group1\"><td>00</td><td>1012399</td>"), std::string::npos);
    EXPECT_EQ(h.find("<h2>"), std::string::npos);
}
