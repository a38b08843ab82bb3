// The ranking's exports, read back by other programs: openpyxl for the workbook, poppler for the
// PDF.
#include <gtest/gtest.h>

#include <filesystem>

#include "pharmacovigilance/adr_exports.h"
#include "pharmacovigilance/adr_file.h"
#include "pv_test_files.h"
#include "support/make_table.h"

using namespace corvane;
using corvane::test::make_table;
using corvane::test::V;
using corvane::testing::TempDir;

namespace {

// The fixture with "nause" as term 1 and "orti" as term 2: a dark blue top row, a light amber
// pulled-in row, markers with "ND", the total row, and empty count cells.
AdrResult coloured() {
    // The term slots map in order to the colour pairs 0, 1 and 2. "nause" gives the Nausea row the
    // Top0 blue, and "orti" gives the Orticaria row the Other1 amber.
    AdrSearch s;
    s.terms = {"nause", "orti", ""};
    return build_adr_result(read_adr_file(pvtest::kAdrCsv), s);
}

}  // namespace

TEST(AdrExports, WorkbookHoldsValuesFillsFontsAndWidths) {
    TempDir dir;
    const std::string path = dir.file("adr.xlsx");
    export_adr_xlsx(path, coloured());
    // openpyxl_view maps keys such as "cell Sheet!A1", "width Sheet!A" and "sheet Name" to lines
    // whose named fields field() extracts. An "error" key means the workbook could not be read
    // back.
    auto v = pvtest::openpyxl_view(path);
    ASSERT_FALSE(v.count("error")) << v["error"];
    using pvtest::field;
    EXPECT_TRUE(v.count("sheet Dati Processati"));
    // Header: blue fill, white bold, centred.
    for (const char* cell : {"cell Dati Processati!A1", "cell Dati Processati!D1"}) {
        EXPECT_EQ(field(v[cell], "fill"), "4472C4");
        EXPECT_EQ(field(v[cell], "font"), "FFFFFF");
        EXPECT_EQ(field(v[cell], "bold"), "1");
        EXPECT_EQ(field(v[cell], "h"), "center");
    }
    EXPECT_EQ(field(v["cell Dati Processati!A1"], "value"), "ADR (PT)");
    // Only the first two characters are compared, so any decimal part of the width read back is
    // ignored.
    EXPECT_EQ(v["width Dati Processati!A"].substr(0, 2), "25");
    EXPECT_EQ(v["width Dati Processati!B"].substr(0, 2), "15");

    struct Expect {
        const char* cell;
        const char* type;
        const char* value;
        const char* fill;
        const char* font;
        const char* bold;
        const char* h;
    };
    // Row 2 holds the first result row. Fill, font and bold follow export_style for each row's
    // category: Top0 for Nausea, Omissis grey for the marker rows, Other1 for the Orticaria row
    // and Total for the last row. The first column is left-aligned and the rest centred. Counts
    // are numbers, and format_val writes an empty count as the number 0.
    const std::vector<Expect> cells = {
        {"A2", "s", "Nausea", "004085", "FFFFFF", "1", "left"},   // top row, term 1
        {"D2", "n", "97", "004085", "FFFFFF", "1", "center"},
        {"E2", "n", "0", "004085", "FFFFFF", "1", "center"},      // empty count cell: 0
        {"A3", "s", "Cefalea", "FFFFFF", "000000", "0", "left"},  // plain row
        {"A17", "s", "OMISSIS", "D3D3D3", "000000", "0", "left"},
        {"B17", "s", "ND", "D3D3D3", "000000", "0", "center"},
        {"A18", "s", "Orticaria, generalizzata", "FFF3CD", "000000", "0", "left"},
        {"A19", "s", "OMISSIS", "D3D3D3", "000000", "0", "left"},
        {"A20", "s", "Grand total", "F8F9FA", "000000", "1", "left"},
        {"D20", "n", "548", "F8F9FA", "000000", "1", "center"},
    };
    for (const auto& e : cells) {
        const std::string line = v[std::string("cell Dati Processati!") + e.cell];
        EXPECT_EQ(field(line, "type"), e.type) << e.cell << ": " << line;
        EXPECT_EQ(field(line, "value"), e.value) << e.cell;
        EXPECT_EQ(field(line, "fill"), e.fill) << e.cell;
        EXPECT_EQ(field(line, "font"), e.font) << e.cell;
        EXPECT_EQ(field(line, "bold"), e.bold) << e.cell;
        EXPECT_EQ(field(line, "h"), e.h) << e.cell;
    }
    // Nothing follows the total row, so the sheet holds 19 result rows under the header.
    EXPECT_FALSE(v.count("cell Dati Processati!A21"));
}

TEST(AdrExports, PdfHasTheTitleOnEveryPageAndTheHeaderOnTheFirst) {
    // Enough rows for three pages: only the global filter pulls tail rows in.
    std::vector<std::vector<V>> rows;
    // None of these rows is named "Grand total", so that text can only come from the column
    // header. "1000" is the count of "Reazione 0".
    for (int i = 0; i < 70; ++i) rows.push_back({"Reazione " + std::to_string(i), 1000 - i, nullptr});
    const Table t = make_table({"ADR (PT)", "Grand total", "Serious"}, rows);
    AdrSearch s;
    s.global = "reazione";
    TempDir dir;
    const std::string path = dir.file("adr.pdf");
    export_adr_pdf(path, build_adr_result(t, s));
    const int pages = pvtest::pdf_pages(path);
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const std::string text = pvtest::pdf_page_text(path, p);
        EXPECT_NE(text.find("Analisi Segnalazioni ADR x feedback"), std::string::npos) << "page " << p;
        // True only on page 1, because the header row is drawn on the first page alone while the
        // title repeats on every page.
        EXPECT_EQ(text.find("Grand total") != std::string::npos, p == 1) << "page " << p;
    }
    const std::string first = pvtest::pdf_page_text(path, 1);
    EXPECT_NE(first.find("Reazione 0"), std::string::npos);
    EXPECT_NE(first.find("1000"), std::string::npos);
    // The last row lands on the last page, so rows keep their order across page breaks.
    EXPECT_NE(pvtest::pdf_page_text(path, pages).find("Reazione 69"), std::string::npos);
    // An empty count is written 0; a marker row "OMISSIS" and "ND".
    EXPECT_NE(first.find("OMISSIS"), std::string::npos);
}

TEST(AdrExports, PdfColumnWidths) {
    struct Case {
        std::vector<std::string> columns;
        std::vector<double> widths;
    };
    const std::vector<Case> cases = {
        {{"ADR (PT)", "Serious", "Non Serious", "Grand total"}, {110.8, 55.4, 55.4, 55.4}},
        {{"Grand total"}, {166.2}},
        // Two ADR-text columns shrink to the table's width.
        {{"ADR (PT)", "adr soc", "Grand total"}, {110.8 * 277 / 304.7, 110.8 * 277 / 304.7, 83.1 * 277 / 304.7}},
    };
    for (const auto& c : cases) {
        const auto w = adr_pdf_column_widths(c.columns);
        ASSERT_EQ(w.size(), c.widths.size());
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.widths[i], 1e-9) << c.columns[i];
    }
}

TEST(AdrExports, HtmlPage) {
    const Table t = make_table({"ADR (PT)", "Grand total", "Serious"},
                               {{"Nausea <grave> & co", 10, nullptr}, {"Cefalea", 5, 2}, {"Grand total", 15, 2}});
    AdrSearch s;
    s.terms = {"nausea", "", ""};
    const std::string h = adr_html(build_adr_result(t, s));
    // rfind at position 0 checks that the page begins with the doctype.
    EXPECT_EQ(h.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(h.find("<meta charset=\"UTF-8\">"), std::string::npos);
    EXPECT_NE(h.find("body { font-family: sans-serif; padding: 20px; }"), std::string::npos);
    EXPECT_NE(h.find("box-shadow: 0 1px 3px rgba(0,0,0,0.2)"), std::string::npos);
    EXPECT_NE(h.find("th, td { border: 1px solid #ddd; padding: 12px; text-align: center; }"), std::string::npos);
    EXPECT_NE(h.find("th { background-color: #4472C4; color: white; }"), std::string::npos);
    EXPECT_NE(h.find(".adr-col { text-align: left; width: 40%; }"), std::string::npos);
    EXPECT_NE(h.find("<h2>Analisi Segnalazioni ADR</h2>"), std::string::npos);
    EXPECT_NE(h.find("<th>ADR (PT)</th><th>Grand total</th><th>Serious</th>"), std::string::npos);
    // The row matched by term 1 takes the Top0 export colours with "#" added, not the screen_style
    // ones. Its text is HTML-escaped, and its null Serious cell is written as 0.
    EXPECT_NE(h.find("<tr style=\"background-color: #004085; color: #FFFFFF; font-weight: bold;\">"
                     "<td class=\"adr-col\">Nausea &lt;grave&gt; &amp; co</td><td>10</td><td>0</td></tr>"),
              std::string::npos)
        << h;
    EXPECT_NE(h.find("<tr style=\"background-color: #FFFFFF; color: #000000;\"><td class=\"adr-col\">Cefalea</td>"),
              std::string::npos);
    // The total row is bold and uses the Total export colours.
    EXPECT_NE(h.find("<tr style=\"background-color: #F8F9FA; color: #000000; font-weight: bold;\">"), std::string::npos);
}

TEST(AdrExports, FailedExportsLeaveNothingBehind) {
    TempDir dir;
    const AdrResult r = coloured();
    const std::string target = dir.file("adr.html");
    // Existing content that none of the failing exports may disturb.
    pvtest::put_file(target, "precedente");
    // A folder in the way of the rename: every writer fails and the old file stays.
    const std::string blocked = dir.file("cartella.xlsx");
    std::filesystem::create_directory(blocked);
    // Writing the workbook or the PDF to a path that is a folder throws. So does writing HTML into
    // a folder that does not exist.
    EXPECT_THROW(export_adr_xlsx(blocked, r), std::exception);
    EXPECT_THROW(export_adr_pdf(dir.file("cartella.xlsx"), r), std::exception);
    EXPECT_THROW(export_adr_html(dir.file("manca/adr.html"), r), std::exception);
    // Only the two entries the test created remain, so no failed writer leaves a partial or
    // temporary file behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"adr.html", "cartella.xlsx"}));
    EXPECT_EQ(pvtest::slurp(target), "precedente");
    // A successful export replaces the old content and still adds no entry to the folder.
    export_adr_html(target, r);
    EXPECT_NE(pvtest::slurp(target).find("Nausea"), std::string::npos);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"adr.html", "cartella.xlsx"}));
}
