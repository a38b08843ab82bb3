/*
 * Finds ruled tables by turning ruling lines into edges, merging them, then building cells from
 * their crossings with the page's characters.
 */
#include "smpc_reader/ruled_table_finder.h"

namespace corvane::smpc {

std::vector<Edge> edges_from_rulings(const std::vector<RulingLine>& rulings) {
    std::vector<Edge> edges;
    edges.reserve(rulings.size());
    for (const RulingLine& r : rulings) {
        // Horizontal edges are placed by their top and span x0 to x1; vertical ones are placed by
        // x0 and span top to bottom.
        if (r.horizontal) edges.push_back({true, r.top, r.x0, r.x1});
        else edges.push_back({false, r.x0, r.top, r.bottom});
    }
    return edges;
}

std::vector<FoundTable> find_ruled_tables(const PdfPage& page, const RuledTableSettings& s) {
    auto edges = merge_edges(edges_from_rulings(page.rulings), s.snap_tolerance, s.join_tolerance, s.edge_min_length);
    return tables_from_edges(edges, s.intersection_tolerance, page.chars);
}

}  // namespace corvane::smpc
