/*
 * Checks that SegmentCurves gathers segments by style into one curve per style, with a NaN point
 * between neighbouring segments. It also checks that attach turns each style that has segments
 * into a plot curve and registers a hover shape for each tagged segment.
 */
#include "common/segment_curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/hover.h"

namespace corvane::chart {
namespace {

TEST(SegmentCurves, OneCurvePerStyleWithNanGaps) {
    SegmentCurves s;
    const int blue = s.style({QColor("#1f77b4"), 2});
    const int grey = s.style({QColor("gray"), 0.7, Qt::DashLine});
    // Asking again for an equal style returns the index already given, so segments added under
    // either index join one curve.
    EXPECT_EQ(s.style({QColor("#1f77b4"), 2}), blue);  // same style, same curve
    s.add(blue, 0, 10, 0, 20);
    s.add(grey, 0, 0, 0, 10);
    s.add(blue, 1, 15, 1, 15);  // zero length: still its two points
    s.add(blue, 2, 30, 2, 35);

    const auto d = s.curve_data(blue);
    // Traced: three blue segments give 3 × 2 = 6 points, plus a NaN between each pair, 2 more, so
    // 8.
    ASSERT_EQ(d.x.size(), 8);  // 3 segments: 2 points each, 2 gaps
    const double xs[] = {0, 0, NAN, 1, 1, NAN, 2, 2};
    const double ys[] = {10, 20, NAN, 15, 15, NAN, 30, 35};
    for (int i = 0; i < 8; ++i) {
        // The parameter counts every point, gaps included, so it runs from 0 to 7.
        EXPECT_EQ(d.t[i], i);
        if (std::isnan(xs[i])) {
            EXPECT_TRUE(std::isnan(d.x[i]) && std::isnan(d.y[i])) << i;
        } else {
            EXPECT_EQ(d.x[i], xs[i]) << i;
            EXPECT_EQ(d.y[i], ys[i]) << i;
        }
    }
    const auto g = s.curve_data(grey);
    EXPECT_EQ(g.x.size(), 2);  // a single segment needs no gap
    EXPECT_TRUE(s.curve_data(s.style({Qt::red, 1})).x.isEmpty());
}

TEST(SegmentCurves, AttachMakesCurvesAndHoverShapes) {
    QCustomPlot plot;
    SegmentCurves s;
    const int a = s.style({Qt::blue, 2}), b = s.style({Qt::green, 2});
    s.style({Qt::red, 2});  // a style without segments makes no curve
    s.add(a, 0, 0, 0, 5, 7);
    s.add(b, 1, 0, 1, 5);  // no hover
    s.add(a, 2, 0, 2, 5, 8);
    HoverIndex hover;
    const auto curves = s.attach(plot.xAxis, plot.yAxis, &hover, [](int tag) { return QString::number(tag); });
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(plot.plottableCount(), 2);
    // Five points: the two segments of style a with one gap between them.
    EXPECT_EQ(curves[0]->data()->size(), 5);
    EXPECT_EQ(curves[0]->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(curves[1]->data()->size(), 2);
    EXPECT_EQ(hover.size(), 2u);
}

}  // namespace
}  // namespace corvane::chart
