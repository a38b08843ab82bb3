/*
 * Turns drawn subpaths into horizontal and vertical RulingLine values, appended to the caller's
 * list. A stroked subpath gives one line for each nearly axis-parallel straight piece. A filled
 * subpath gives a line only when it is a thin rectangle.
 */
#include "smpc_reader/ruling_shapes.h"

#include <algorithm>
#include <cmath>

namespace corvane::smpc {

namespace {

void add_piece(PathPoint a, PathPoint b, std::vector<RulingLine>& out) {
    double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    // Worked case: (10,0) to (10.6,50) has dx 0.6 and dy 50, so it becomes a vertical line at x
    // 10.3 from 0 to 50. Diagonal pieces and pieces with dx equal to dy, zero length included, add
    // nothing.
    if (dx <= kAxisSlack && dy > dx) {
        double x = (a.x + b.x) / 2;
        out.push_back({x, std::min(a.y, b.y), x, std::max(a.y, b.y), false});
    } else if (dy <= kAxisSlack && dx > dy) {
        double y = (a.y + b.y) / 2;
        out.push_back({std::min(a.x, b.x), y, std::max(a.x, b.x), y, true});
    }
}

bool same(PathPoint a, PathPoint b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

}  // namespace

void add_stroked_rulings(const Subpath& sp, std::vector<RulingLine>& out) {
    const auto& p = sp.points;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (i >= sp.straight.size() || sp.straight[i]) add_piece(p[i], p[i + 1], out);
    // The closing piece is added only when the last point is not already the first, so the same
    // side is not added twice.
    if (sp.closed && p.size() > 2 && !same(p.front(), p.back())) add_piece(p.back(), p.front(), out);
}

void add_filled_rulings(const Subpath& sp, std::vector<RulingLine>& out) {
    for (bool s : sp.straight)
        if (!s) return;
    std::vector<PathPoint> p = sp.points;
    // A repeated first point at the end is dropped, so a closed rectangle has exactly four
    // corners.
    if (p.size() > 1 && same(p.front(), p.back())) p.pop_back();
    if (p.size() != 4) return;
    // Four corners, each side horizontal or vertical, alternating.
    for (std::size_t i = 0; i < 4; ++i) {
        PathPoint a = p[i], b = p[(i + 1) % 4], c = p[(i + 2) % 4];
        bool ab_h = std::fabs(a.y - b.y) < 0.01, ab_v = std::fabs(a.x - b.x) < 0.01;
        bool bc_h = std::fabs(b.y - c.y) < 0.01, bc_v = std::fabs(b.x - c.x) < 0.01;
        if (!((ab_h && bc_v) || (ab_v && bc_h))) return;
    }
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    double w = x1 - x0, h = y1 - y0;
    // Worked case: a 100 by 0.5 rectangle is thin enough and gives a horizontal line at its middle
    // height, 100 long; a thin square counts as horizontal.
    if (std::min(w, h) > kThinRectangle) return;
    if (w >= h) {
        double y = (y0 + y1) / 2;
        out.push_back({x0, y, x1, y, true});
    } else {
        double x = (x0 + x1) / 2;
        out.push_back({x, y0, x, y1, false});
    }
}

}  // namespace corvane::smpc
