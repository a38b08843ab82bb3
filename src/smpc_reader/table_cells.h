#pragma once
// From tidy edges to tables: where horizontal and vertical edges cross, cells as the smallest
// rectangles whose four corners are crossings joined by real edges, tables as groups of cells
// that share corners, read row by row. Where one merged cell covers two grid positions, the
// second has no cell of its own and stays absent (std::nullopt).
#include <optional>
#include <string>
#include <vector>

#include "smpc_reader/pdf_geometry.h"
#include "smpc_reader/table_edges.h"

namespace corvane::smpc {

using CellText = std::optional<std::string>;
using TableRow = std::vector<CellText>;

struct FoundTable {
    Rect bbox;
    std::vector<std::vector<std::optional<Rect>>> cells;  // rows of cells, absent where merged
    std::vector<TableRow> rows;                           // the text of each cell, lines joined by "\n"
};

// Cells of the grid that the edges draw; `tolerance` is how far an edge may stop short of a crossing.
std::vector<Rect> find_cells(const std::vector<Edge>& edges, double tolerance);
// Cells sharing a corner form one table; tables of a single cell are dropped. Tables are
// ordered by their top-left cell (top first, then left).
std::vector<std::vector<Rect>> group_cells(const std::vector<Rect>& cells);
// Rows by the cells' tops, columns by their left sides; absent where no cell starts there.
FoundTable lay_out(const std::vector<Rect>& cells);
// Each character goes to the cell that holds its centre; a cell's text is its printed lines.
void fill_text(FoundTable& table, const std::vector<PdfChar>& chars);

// The whole road from edges to filled tables.
std::vector<FoundTable> tables_from_edges(const std::vector<Edge>& edges, double intersection_tolerance,
                                          const std::vector<PdfChar>& chars);

}  // namespace corvane::smpc
