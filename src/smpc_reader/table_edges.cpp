/*
 * Tidies table edges before the grid is read, all on copies passed by value. snap_edges moves
 * parallel edges whose positions lie close in a chain to the group's mean position, join_edges
 * merges collinear edges whose ends meet within a tolerance, and merge_edges runs snap, join and a
 * length filter in that order.
 */
#include "smpc_reader/table_edges.h"

#include <algorithm>

namespace corvane::smpc {

namespace {

// The pointers refer to the caller's vector, so the mean position is written into its edges in
// place.
void snap_one_orientation(std::vector<Edge*>& group, double tolerance) {
    std::sort(group.begin(), group.end(), [](const Edge* a, const Edge* b) { return a->pos < b->pos; });
    std::size_t i = 0;
    while (i < group.size()) {
        std::size_t j = i + 1;
        double sum = group[i]->pos;
        while (j < group.size() && group[j]->pos <= group[j - 1]->pos + tolerance) sum += group[j++]->pos;
        double mean = sum / static_cast<double>(j - i);
        for (std::size_t k = i; k < j; ++k) group[k]->pos = mean;
        i = j;
    }
}

}  // namespace

std::vector<Edge> snap_edges(std::vector<Edge> edges, double tolerance) {
    std::vector<Edge*> h, v;
    for (auto& e : edges) (e.horizontal ? h : v).push_back(&e);
    snap_one_orientation(h, tolerance);
    snap_one_orientation(v, tolerance);
    return edges;
}

std::vector<Edge> join_edges(std::vector<Edge> edges, double tolerance) {
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        // Horizontal edges sort before vertical ones, since true compares greater than false.
        if (a.horizontal != b.horizontal) return a.horizontal > b.horizontal;
        if (a.pos != b.pos) return a.pos < b.pos;
        return a.start < b.start;
    });
    std::vector<Edge> out;
    for (const Edge& e : edges) {
        if (!out.empty()) {
            Edge& last = out.back();
            // The test needs exactly equal positions, so near positions join only after snapping;
            // sorting by start means each edge begins at or after the last one. With tolerance 4,
            // 0–50 and 52–80 become 0–80.
            if (last.horizontal == e.horizontal && last.pos == e.pos && e.start <= last.end + tolerance) {
                last.end = std::max(last.end, e.end);
                continue;
            }
        }
        out.push_back(e);
    }
    return out;
}

std::vector<Edge> merge_edges(std::vector<Edge> edges, double snap_tolerance, double join_tolerance, double min_length) {
    // A snap tolerance of zero or less skips snapping.
    if (snap_tolerance > 0) edges = snap_edges(std::move(edges), snap_tolerance);
    edges = join_edges(std::move(edges), join_tolerance);
    // Filtering runs after joining, so short pieces that join into a long edge are kept.
    std::erase_if(edges, [&](const Edge& e) { return e.length() < min_length; });
    return edges;
}

}  // namespace corvane::smpc
