#pragma once
// Tables from the ruling lines drawn on a page.
#include <vector>

#include "smpc_reader/pdf_geometry.h"
#include "smpc_reader/table_cells.h"

namespace corvane::smpc {

struct RuledTableSettings {
    double snap_tolerance = 4;          // parallel lines closer than this become one
    double join_tolerance = 4;          // collinear pieces with gaps up to this become one line
    double edge_min_length = 3;         // shorter lines (after joining) are no table edges
    double intersection_tolerance = 3;  // how far a line may stop short of a crossing
};

std::vector<Edge> edges_from_rulings(const std::vector<RulingLine>& rulings);

// The page's tables in reading order (top first, then left), each row by row.
std::vector<FoundTable> find_ruled_tables(const PdfPage& page, const RuledTableSettings& settings = {});

}  // namespace corvane::smpc
