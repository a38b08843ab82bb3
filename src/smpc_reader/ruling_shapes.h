#pragma once
// Which parts of a drawn path are ruling lines. Tables made by office suites arrive as stroked
// segments, others as thin filled rectangles (0.5 pt high or wide): both count.
#include <vector>

#include "smpc_reader/pdf_geometry.h"

namespace corvane::smpc {

struct PathPoint {
    double x = 0, y = 0;
};

// One subpath in page coordinates. `curved` marks a subpath with a curve in it; a stroked
// subpath keeps its straight pieces, a filled one is then no rectangle.
struct Subpath {
    std::vector<PathPoint> points;
    std::vector<bool> straight;  // straight[i]: the piece from points[i] to points[i + 1] is a line
    bool closed = false;
};

// A filled rectangle at most this thick (points) is a ruling line along its long side.
inline constexpr double kThinRectangle = 3.0;
// A piece whose ends differ by at most this much across its direction counts as horizontal or vertical.
inline constexpr double kAxisSlack = 1.0;

// Every horizontal or vertical straight piece of a stroked subpath (the closing piece included).
void add_stroked_rulings(const Subpath& sp, std::vector<RulingLine>& out);
// A filled subpath that is an axis-parallel rectangle no thicker than kThinRectangle gives the
// line through its middle, as long as the rectangle.
void add_filled_rulings(const Subpath& sp, std::vector<RulingLine>& out);

}  // namespace corvane::smpc
