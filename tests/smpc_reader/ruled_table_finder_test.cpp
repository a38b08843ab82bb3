/*
 * Tests find_ruled_tables, which turns the ruling lines and placed characters of a PdfPage into
 * tables whose cells are optional text. Most cases use synthetic pages built with h_line, v_line
 * and put_text. They cover lines drawn in pieces or slightly off, thin rectangles used as lines,
 * merged cells left absent, the order of several tables, and characters assigned by their centre.
 * The last cases read fixture PDFs, and one passes the found rows through to_raw into
 * build_reactions_table to see how a table split over two pages is stacked.
 */
#include <gtest/gtest.h>

#include "smpc_reader/pdf_document.h"
#include "smpc_reader/reactions_table.h"
#include "smpc_reader/ruled_table_finder.h"
#include "synthetic_page.h"

using namespace corvane::smpc;
using namespace corvane::smpc::testing;

namespace {

const std::string kPdfDir = CORVANE_FIXTURES "/pdf/";

// A grid with rows at the given ys and columns at the given xs, each cell holding "r{i}c{j}".
PdfPage grid_page(const std::vector<double>& xs, const std::vector<double>& ys, bool as_rectangles) {
    PdfPage page;
    for (double y : ys) {
        // With as_rectangles the horizontal rulings are pushed as ready RulingLine values 0.25
        // points off y rather than drawn with h_line, so both forms must give the same grid.
        if (as_rectangles) page.rulings.push_back({xs.front(), y - 0.25, xs.back(), y - 0.25, true});
        else h_line(page, y, xs.front(), xs.back());
    }
    for (double x : xs) v_line(page, x, ys.front(), ys.back());
    int fragment = 0;
    // Each cell gets one fragment 3 points right of its left line and 12 points below its top
    // line; with the 20-point rows used here, that point lies inside the cell. Fragment numbers
    // increase in row order.
    for (std::size_t i = 0; i + 1 < ys.size(); ++i)
        for (std::size_t j = 0; j + 1 < xs.size(); ++j)
            put_text(page, "r" + std::to_string(i) + "c" + std::to_string(j), xs[j] + 3, ys[i] + 12, fragment++);
    return page;
}

// Turns an absent cell into "<absent>", so expectations can tell a missing cell apart from an
// empty string.
std::string show(const CellText& c) { return c ? *c : "<absent>"; }

}  // namespace

// Four column lines and three row lines give 2 rows of 3 cells, and the bbox spans the outer
// lines: 50 to 350 across and 100 to 140 down.
TEST(RuledTableFinder, GridOfStrokedLines) {
    PdfPage page = grid_page({50, 150, 250, 350}, {100, 120, 140}, false);
    auto tables = find_ruled_tables(page);
    ASSERT_EQ(tables.size(), 1u);
    const auto& rows = tables[0].rows;
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(show(rows[0][0]), "r0c0");
    EXPECT_EQ(show(rows[1][2]), "r1c2");
    EXPECT_EQ(tables[0].bbox, (Rect{50, 100, 350, 140}));
}

TEST(RuledTableFinder, LinesDrawnInPiecesAndSlightlyOffStillMeet) {
    PdfPage page;
    // Horizontal lines in two pieces with a 3-point gap, 1.5 points off in height; vertical
    // lines stopping 2 points short of the bottom line.
    for (double y : {100.0, 130.0}) {
        h_line(page, y, 50, 148);
        h_line(page, y + 1.5, 151, 250);
    }
    // The verticals stop at 129, while the lower row's pieces lie at 130 and 131.5, so the finder
    // has to join the pieces and snap nearby ends together to close one row of two cells.
    for (double x : {50.0, 150.0, 250.0}) v_line(page, x, 100, 129);
    put_text(page, "uno", 60, 115, 0);
    put_text(page, "due", 160, 115, 1);
    auto tables = find_ruled_tables(page);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), 1u);
    EXPECT_EQ(show(tables[0].rows[0][0]), "uno");
    EXPECT_EQ(show(tables[0].rows[0][1]), "due");
}

// The rectangle version must give rows equal to the stroked version, cell for cell.
TEST(RuledTableFinder, GridOfThinRectanglesGivesTheSameTable) {
    auto lines = find_ruled_tables(grid_page({50, 150, 250}, {100, 120, 140, 160}, false));
    auto rects = find_ruled_tables(grid_page({50, 150, 250}, {100, 120, 140, 160}, true));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rows, lines[0].rows);
}

TEST(RuledTableFinder, MergedCellsLeaveAbsentPositions) {
    PdfPage page;
    // 3 columns, 3 rows. Column 0 is merged over rows 1-2 (the line between them starts at
    // x = 150); row 0's columns 1-2 are merged (no vertical line at x = 250 in row 0).
    h_line(page, 100, 50, 350);
    h_line(page, 120, 50, 350);
    h_line(page, 140, 150, 350);
    h_line(page, 160, 50, 350);
    v_line(page, 50, 100, 160);
    v_line(page, 150, 100, 160);
    v_line(page, 250, 120, 160);
    v_line(page, 350, 100, 160);
    put_text(page, "Classe", 55, 112, 0);
    put_text(page, "Reazione e frequenza", 155, 112, 1);
    put_text(page, "Patologie", 55, 142, 2);  // centre of the tall cell
    put_text(page, "Comune", 155, 132, 3);
    put_text(page, "Nausea", 255, 132, 4);
    put_text(page, "Raro", 155, 152, 5);
    put_text(page, "Colite", 255, 152, 6);
    auto tables = find_ruled_tables(page);
    ASSERT_EQ(tables.size(), 1u);
    const auto& rows = tables[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    // A merged cell's text shows up in only the first grid position it covers: "Patologie" sits at
    // row 1, column 0, although it was placed at y 142 in the middle of rows 1-2. Every other
    // position a merged cell covers reads <absent>, not an empty string.
    std::vector<std::vector<std::string>> want = {
        {"Classe", "Reazione e frequenza", "<absent>"},
        {"Patologie", "Comune", "Nausea"},
        {"<absent>", "Raro", "Colite"},
    };
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(show(rows[r][c]), want[r][c]) << r << "," << c;
}

TEST(RuledTableFinder, SeparateTablesInReadingOrderAndCellTextOnSeveralLines) {
    PdfPage page;
    // Draws a closed box split by one vertical line at xm, which makes a table of one row and two
    // columns.
    auto box = [&](double x0, double y0, double x1, double y1, double xm) {
        h_line(page, y0, x0, x1);
        h_line(page, y1, x0, x1);
        v_line(page, x0, y0, y1);
        v_line(page, xm, y0, y1);
        v_line(page, x1, y0, y1);
    };
    box(50, 400, 250, 440, 150);  // lower table first in drawing order
    box(50, 100, 250, 140, 150);
    box(300, 40, 400, 60, 350);   // a table higher up at the right
    put_text(page, "alto", 55, 112, 0);
    put_text(page, "due righe", 55, 124, 1);
    put_text(page, "basso", 55, 412, 2);
    // Tables come back ordered by their top edge, not by drawing order: the right-hand box at top
    // 40 first, then the box at 100, then the one at 400. The two text lines at y 112 and 124 in
    // one cell are joined by a newline, and a cell that has no text is an empty string rather than
    // absent.
    auto tables = find_ruled_tables(page);
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_DOUBLE_EQ(tables[0].bbox.top, 40);
    EXPECT_EQ(show(tables[1].rows[0][0]), "alto\ndue righe");
    EXPECT_EQ(show(tables[1].rows[0][1]), "");
    EXPECT_EQ(show(tables[2].rows[0][0]), "basso");
}

// 'a' and 'b' both have their centres left of the line at x = 100, so "ab" stays whole in the left
// cell; "c" starts at 98, but its centre is past 100, so it goes to the right cell.
TEST(RuledTableFinder, CharacterGoesToTheCellHoldingItsCentre) {
    PdfPage page = grid_page({50, 100, 150}, {100, 120}, false);
    page.chars.clear();
    put_text(page, "ab", 92, 112, 0);  // 'a' spans 92..97 (centre 94.5), 'b' 97..102 (centre 99.5)
    put_text(page, "c", 98, 112, 1);   // centre 100.5: right cell
    auto rows = find_ruled_tables(page)[0].rows;
    EXPECT_EQ(show(rows[0][0]), "ab");
    EXPECT_EQ(show(rows[0][1]), "c");
}

// A single closed box and a lone horizontal rule give no table, and neither does an empty page.
// The one-row, two-cell boxes in the test above do count as tables.
TEST(RuledTableFinder, LoneBoxesAndStrayLinesAreNoTable) {
    PdfPage page;
    h_line(page, 100, 50, 250);
    h_line(page, 140, 50, 250);
    v_line(page, 50, 100, 140);
    v_line(page, 250, 100, 140);  // one cell only
    h_line(page, 300, 50, 500);   // a rule under a heading
    EXPECT_TRUE(find_ruled_tables(page).empty());
    EXPECT_TRUE(find_ruled_tables(PdfPage{}).empty());
}

TEST(RuledTableFinder, TableContinuingOverAPageBreakStacksWithItsRepeatedHeader) {
    // Builds one page per table part: a row line every 20 points from y 100, and column lines at
    // 50, 150 and 350, with each cell's text placed inside it.
    auto page_of = [](const std::vector<std::vector<std::string>>& cells) {
        PdfPage page;
        std::vector<double> ys;
        for (std::size_t i = 0; i <= cells.size(); ++i) ys.push_back(100 + 20.0 * static_cast<double>(i));
        for (double y : ys) h_line(page, y, 50, 350);
        for (double x : {50.0, 150.0, 350.0}) v_line(page, x, ys.front(), ys.back());
        int f = 0;
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = 0; j < 2; ++j) put_text(page, cells[i][j], (j ? 150 : 50) + 3, ys[i] + 12, f++);
        return page;
    };
    PdfPage p1 = page_of({{"Frequenza", "Reazione"}, {"Comune", "Nausea"}});
    PdfPage p2 = page_of({{"Frequenza", "Reazione"}, {"Raro", "Colite"}});
    std::vector<RawTable> kept;
    for (const PdfPage* p : {&p1, &p2})
        for (const auto& t : find_ruled_tables(*p)) kept.push_back(to_raw(t.rows));
    // The first page's header becomes the columns. The second page's repeated header is kept as
    // the ordinary row rows[1], and its data follows, so there are 3 rows in all.
    auto table = build_reactions_table(kept);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, (QStringList{"Frequenza", "Reazione"}));
    ASSERT_EQ(table->rows.size(), 3u);
    EXPECT_EQ(table->rows[1], (QStringList{"Frequenza", "Reazione"}));
    EXPECT_EQ(table->rows[2], (QStringList{"Raro", "Colite"}));
}

// Page 3 holds the header and the first reactions, and page 4 opens with the repeated header.
// Removing one header row from each page leaves the 35 reactions.
TEST(RuledTableFinder, ItalianSampleTableOverTwoPages) {
    PdfDocument doc(kPdfDir + "smpc_it_sample.pdf");
    auto p3 = find_ruled_tables(doc.page(3));
    auto p4 = find_ruled_tables(doc.page(4));
    ASSERT_EQ(p3.size(), 1u);
    ASSERT_EQ(p4.size(), 1u);
    const auto& a = p3[0].rows;
    const auto& b = p4[0].rows;
    ASSERT_EQ(a[0].size(), 3u);
    EXPECT_EQ(show(a[0][0]), "Classificazione per sistemi e\norgani");
    EXPECT_EQ(show(a[0][2]), "Reazione avversa");
    EXPECT_EQ(show(b[0][1]), "Frequenza");  // the header repeated on the next page
    // 35 rows of reactions under the two headers.
    EXPECT_EQ(a.size() - 1 + b.size() - 1, 35u);
    // The vertically merged cell: its first row holds the text, the next rows have no cell.
    std::size_t gi = 0;
    while (gi < b.size() && show(b[gi][0]) != "Patologie gastrointestinali") ++gi;
    // gi is the row where the merged "Patologie gastrointestinali" cell holds its text. The two
    // rows after it must exist, and their column 0 must be absent.
    ASSERT_LT(gi + 2, b.size());
    EXPECT_EQ(show(b[gi][2]), "Nausea, diarrea");
    EXPECT_FALSE(b[gi + 1][0].has_value());
    EXPECT_EQ(show(b[gi + 1][1]), "Comune");
    EXPECT_FALSE(b[gi + 2][0].has_value());
    EXPECT_EQ(show(b[gi + 2][2]), "Colite, pancreatite");
}

// In the EMA documents a first-column cell can hold a class name and a frequency label on two
// lines. In the second document the class rows span both columns, so their column 1 is absent.
TEST(RuledTableFinder, EmaProductInformationTables) {
    PdfDocument xenical(kPdfDir + "xenical-epar-product-information_en.pdf");
    auto x = find_ruled_tables(xenical.page(6));
    ASSERT_EQ(x.size(), 1u);
    ASSERT_EQ(x[0].rows.size(), 10u);
    EXPECT_EQ(show(x[0].rows[0][1]), "Adverse reaction/event");
    EXPECT_EQ(show(x[0].rows[1][0]), "Nervous system disorders\nVery common:");
    EXPECT_EQ(show(x[0].rows[1][1]), "Headache");

    PdfDocument biktarvy(kPdfDir + "biktarvy-epar-product-information_en.pdf");
    auto b = find_ruled_tables(biktarvy.page(13));
    ASSERT_EQ(b.size(), 1u);
    const auto& rows = b[0].rows;
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(show(rows[0][0]), "Frequency");
    EXPECT_EQ(show(rows[0][1]), "Adverse reaction");
    // System organ class rows span both columns.
    EXPECT_EQ(show(rows[1][0]), "Blood and lymphatic system disorders");
    EXPECT_FALSE(rows[1][1].has_value());
    EXPECT_EQ(show(rows[14][1]), "angioedema3,4, rash, pruritus, urticaria4");
}
