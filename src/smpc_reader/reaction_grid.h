#pragma once
// Adverse-reaction tables as grids of cells that keep every character's box: from ruling lines
// (the ruled-table finder's cells) or from the alignment of the text under a heading line when
// nothing is drawn. A table that runs on over the next page is stitched into one grid.
#include <QString>

#include <vector>

#include "smpc_reader/pdf_geometry.h"
#include "smpc_reader/table_cells.h"
#include "smpc_reader/text_lines.h"

namespace corvane::smpc {

// A printed character of a cell; the blank between two words has an empty box.
struct Glyph {
    QChar c;
    Rect box;
};

// One printed line of a cell. Raised small characters (footnote marks printed as superscripts)
// are left out.
struct CellLine {
    std::vector<Glyph> glyphs;
    Rect box;
    double first_word_width = 0;
    QString text() const;
};

struct GridCell {
    std::vector<CellLine> lines;
    Rect box;             // the area text may fill
    bool absent = false;  // covered by a merged neighbour
    bool spans = false;   // covers more than one column
    QString text() const;  // lines joined by one blank
    bool empty() const { return absent || lines.empty(); }
};

struct GridRow {
    std::vector<GridCell> cells;
    int page = 0;
};

struct GridTable {
    std::vector<GridRow> rows;
    std::vector<int> pages;
    int first_page = 0, last_page = 0;
    Rect first_box, last_box;  // on the first and on the last page
    std::vector<double> column_x;
    bool ruled = true;
    std::size_t columns() const;
};

// A line of page text inside the section, with its place (captions, page breaks).
struct RegionLine {
    QString text;
    Rect box;
    int page = 0;
};

// One page's share of the section: its characters between the top and bottom limits.
struct RegionPage {
    const PdfPage* page = nullptr;
    double top = 0, bottom = 0;
};

// The line of a cell's characters, superscripts dropped.
CellLine cell_line(const PrintedLine& line, const std::vector<PdfChar>& chars);
// Lines of the characters whose centre is inside `area`.
std::vector<CellLine> lines_inside(const Rect& area, const std::vector<PdfChar>& chars);

// Tables drawn with ruling lines inside the page's share of the section.
std::vector<GridTable> ruled_grids(const RegionPage& region);

// The section's lines outside the given tables, page-number lines left out, in reading order.
std::vector<RegionLine> region_lines(const std::vector<RegionPage>& pages, const std::vector<GridTable>& tables);

// Tables aligned by spacing: a heading line with two or more column headings (or frequency
// labels) and the lines below it that keep to its columns, over page breaks too.
std::vector<GridTable> borderless_grids(const std::vector<RegionPage>& pages, const std::vector<GridTable>& ruled);

// Tables that continue on the next page (same columns, nothing printed between them) become one.
std::vector<GridTable> stitch_grids(std::vector<GridTable> tables, const std::vector<RegionLine>& lines);

}  // namespace corvane::smpc
