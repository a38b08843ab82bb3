#pragma once
// Many short lines (a patient's dispensing intervals, treatment periods) drawn fast: all lines
// of one style go into one QCPCurve, consecutive lines separated by a NaN point, which the
// curve draws as a gap. One plottable or item per line would be 30 to 1000 times slower to
// build and to redraw.
#include <qcustomplot.h>

#include <QColor>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "common/hover.h"
#include "common/pixel_canvas.h"
#include "common/upright_columns.h"

namespace corvane::chart {

// The whole pixels across that a solid line of this width fills on screen.
inline int line_thickness(double width) { return std::max(1, int(std::lround(width))); }

// The rows [y0, y1) that a solid upright line between pixel heights a and b fills on screen,
// its ends stretched by cap and cut to clip; false when it fills none.
inline bool upright_rows(double a, double b, double cap, const QRectF& clip, int& y0, int& y1) {
    const double low = std::min(a, b), high = std::max(a, b);
    if (high < clip.top() || low > clip.bottom()) return false;
    y0 = round_px(std::max(low - cap, clip.top()));
    y1 = round_px(std::min(high + cap, clip.bottom()));
    return y1 > y0;
}

// A QCPCurve of lines separated by NaN points, drawn in batches. On screen, solid lines along
// an axis become filled rectangles, which the raster engine fills many times faster than it
// strokes lines wider than a pixel; vector output (PDF), dashed and slanted lines are stroked.
class SegmentCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    // Whether the points' keys never decrease along the curve (NaN breaks aside): lines added
    // patient by patient. Then a drawing visits only the points inside the key axis's range,
    // so a view of a few hundred patients out of 80,000 costs what a small chart does.
    void set_keys_ascending(bool on) { keys_ascending_ = on; }
    bool keys_ascending() const { return keys_ascending_; }
    // Curves whose lines are painted together when many are in view (UprightColumns).
    void set_columns(std::shared_ptr<UprightColumns> columns) { columns_ = std::move(columns); }

protected:
    void draw(QCPPainter* painter) override;

private:
    // Thin dashed upright lines painted row by row; what cannot be is added to rest.
    void draw_upright_dashes(QCPPainter* painter, const QVector<QLineF>& dashes, QVector<QLineF>* rest) const;
    // The points to visit: all, or those whose keys lie in [lo, hi] and their neighbours.
    std::pair<int, int> visible_points(double lo, double hi) const;
    QVector<QLineF> lines_, dashes_;  // one drawing's shapes, kept for the next one's room
    QVector<QRect> rects_[2];
    bool keys_ascending_ = false;
    std::shared_ptr<UprightColumns> columns_;
};

struct LineStyle {
    QColor colour;
    double width = 1;  // pixels
    Qt::PenStyle pen = Qt::SolidLine;
    Qt::PenCapStyle cap = Qt::FlatCap;
    bool operator==(const LineStyle&) const = default;
    QPen to_pen() const;
};

class SegmentCurves {
public:
    // The id of a style; the same style always gives the same id.
    int style(const LineStyle& s);
    // A line from (x1, y1) to (x2, y2) in the coordinates of the key and value axes it will be
    // attached to. hover_tag >= 0 makes it answer hover with the text of that tag.
    void add(int style, double x1, double y1, double x2, double y2, int hover_tag = -1);

    std::size_t size() const { return segments_.size(); }
    int style_count() const { return int(styles_.size()); }
    const LineStyle& style_at(int id) const { return styles_[std::size_t(id)]; }

    // The points of one style's curve: each line's two ends in the order added, a NaN point
    // between two lines; t counts the points (the curve's parameter).
    struct CurveData {
        QVector<double> t, x, y;
    };
    CurveData curve_data(int style) const;
    // The curve data of the given segments (indexes into the segments added, in order).
    CurveData curve_data(const std::vector<std::size_t>& indexes) const;

    // One SegmentCurve per style that has lines, in style order, on the given axes (not
    // antialiased: the lines are mostly upright). Lines with a hover tag are added to hover,
    // which asks text(tag) for the text when the pointer is near one.
    QVector<QCPCurve*> attach(QCPAxis* key, QCPAxis* value, HoverIndex* hover = nullptr,
                              std::function<QString(int)> text = {}) const;

    // All that attach builds from the lines before it makes the curves: their data, the hover
    // shapes, the lines painted together. Made without a plot, so on any thread (a load's
    // worker); attaching it on the window's thread costs little.
    struct Prepared {
        struct Curve {
            LineStyle style;
            QSharedPointer<QCPCurveDataContainer> data;
            bool keys_ascending = false;
        };
        struct Group {  // curves [from, to) painted together
            std::size_t from = 0, to = 0;
            std::shared_ptr<const UprightColumns::Lines> lines;
        };
        std::vector<Curve> curves;
        std::vector<HoverIndex::Shape> hover;  // source: index into curves; sorted by key
        std::vector<Group> groups;
    };
    Prepared prepare() const;
    static QVector<QCPCurve*> attach(Prepared prepared, QCPAxis* key, QCPAxis* value, HoverIndex* hover = nullptr,
                                     std::function<QString(int)> text = {});

private:
    // The points of the given segments' curve (see CurveData).
    QVector<QCPCurveData> curve_points(const std::vector<std::size_t>& indexes) const;
    // Whether the keys of these lines never decrease in this order (each line's too).
    bool keys_ascending(const std::vector<std::size_t>& indexes) const;
    // Runs of curves of solid upright lines of one width that follow each other, painted
    // together when there are many (UprightColumns).
    std::vector<Prepared::Group> group_upright(const std::vector<int>& styles) const;
    struct Segment {
        double x1, y1, x2, y2;
        int style;
        int tag;
    };
    std::vector<LineStyle> styles_;
    std::vector<Segment> segments_;
};

}  // namespace corvane::chart
