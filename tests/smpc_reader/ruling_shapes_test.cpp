/*
 * Tests how path pieces become RulingLine values. add_stroked_rulings keeps the straight pieces
 * that are nearly horizontal or vertical, and add_filled_rulings keeps closed four-sided paths
 * thin enough to read as one line.
 */
#include <gtest/gtest.h>

#include "smpc_reader/ruling_shapes.h"

using namespace corvane::smpc;

namespace {
// Builds a Subpath whose pieces are all marked straight, with one flag for each pair of
// neighbouring points; an empty point list gets no flags.
Subpath path(std::vector<PathPoint> pts, bool closed = false) {
    Subpath sp;
    sp.points = std::move(pts);
    sp.straight.assign(sp.points.size() > 0 ? sp.points.size() - 1 : 0, true);
    sp.closed = closed;
    return sp;
}
}  // namespace

TEST(RulingShapes, StrokedPiecesThatAreHorizontalOrVertical) {
    std::vector<RulingLine> out;
    // The first piece drifts 0.4 points in height and still counts as horizontal, with its line at
    // the mean 10.2. The vertical piece spans 10.4 to 60, and the diagonal piece is dropped.
    add_stroked_rulings(path({{10, 10}, {110, 10.4}, {110, 60}, {50, 90}}), out);  // last piece diagonal
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].horizontal);
    EXPECT_DOUBLE_EQ(out[0].top, 10.2);
    EXPECT_FALSE(out[1].horizontal);
    EXPECT_DOUBLE_EQ(out[1].top, 10.4);
    EXPECT_DOUBLE_EQ(out[1].bottom, 60);

    out.clear();
    // Because the path is closed, the side back to the first point counts too, giving four sides.
    add_stroked_rulings(path({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true), out);  // closed: four sides
    EXPECT_EQ(out.size(), 4u);

    out.clear();
    // Only the straight second piece is kept, since the first piece is curved even though its ends
    // are level.
    Subpath curved = path({{0, 0}, {50, 0}, {100, 0}});
    curved.straight[0] = false;  // a curve that happens to end on the line
    add_stroked_rulings(curved, out);
    EXPECT_EQ(out.size(), 1u);
}

// A rectangle up to 3 points thick counts as a line, and one 4 points thick does not. The line
// runs along the middle, so a bar from 100 to 100.5 gives top 100.25, spanning x 10 to 210.
TEST(RulingShapes, OnlyThinFilledRectanglesAreLines) {
    struct Case {
        std::vector<PathPoint> pts;
        std::size_t lines;
        bool horizontal;
    } cases[] = {
        {{{10, 100}, {210, 100}, {210, 100.5}, {10, 100.5}}, 1, true},
        {{{10, 100}, {10.5, 100}, {10.5, 300}, {10, 300}, {10, 100}}, 1, false},  // closing point repeated
        {{{10, 100}, {210, 100}, {210, 103}, {10, 103}}, 1, true},               // 3 points thick
        {{{10, 100}, {210, 100}, {210, 104}, {10, 104}}, 0, true},               // a bar, not a line
        {{{10, 100}, {210, 100}, {200, 100.5}, {10, 100.5}}, 0, true},           // not a rectangle
        {{{10, 100}, {210, 100}, {210, 100.5}}, 0, true},                        // a triangle
    };
    for (const auto& c : cases) {
        std::vector<RulingLine> out;
        add_filled_rulings(path(c.pts, true), out);
        ASSERT_EQ(out.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(out[0].horizontal, c.horizontal);
        }
    }
    std::vector<RulingLine> out;
    add_filled_rulings(path({{10, 100}, {210, 100}, {210, 100.5}, {10, 100.5}}, true), out);
    EXPECT_DOUBLE_EQ(out[0].top, 100.25);
    EXPECT_DOUBLE_EQ(out[0].x0, 10);
    EXPECT_DOUBLE_EQ(out[0].x1, 210);
}
