#pragma once
// Edges of a table grid: horizontal and vertical segments, tidied before the grid is read.
#include <vector>

namespace corvane::smpc {

// A horizontal edge lies at y = pos from x = start to x = end; a vertical one at x = pos from
// y = start to y = end.
struct Edge {
    bool horizontal = true;
    double pos = 0;
    double start = 0, end = 0;
    double length() const { return end - start; }
};

// Parallel edges whose positions lie within `tolerance` of each other (in a chain) move to the
// mean position of their group.
std::vector<Edge> snap_edges(std::vector<Edge> edges, double tolerance);
// Collinear edges (same orientation and position) whose ends are at most `tolerance` apart
// become one edge.
std::vector<Edge> join_edges(std::vector<Edge> edges, double tolerance);
// Snap, then join; edges shorter than `min_length` are dropped at the end.
std::vector<Edge> merge_edges(std::vector<Edge> edges, double snap_tolerance, double join_tolerance, double min_length);

}  // namespace corvane::smpc
