#pragma once
// Markers without lines (last dispensings, per-patient day spans): filled shapes that
// QCustomPlot's own scatter styles lack (a filled downward triangle, a flat dash). On screen
// each marker is one copy of a pre-drawn image, thousands per redraw at little cost; exports
// to PDF draw true vector shapes.
#include <qcustomplot.h>

#include <vector>

#include "common/pixel_canvas.h"

namespace corvane::chart {

enum class MarkerShape { Circle, Square, TriangleDown, TriangleUp, HorizontalDash, Cross };

class MarkerGraph : public QCPGraph {
public:
    // size: the marker's width in pixels.
    MarkerGraph(QCPAxis* key, QCPAxis* value, MarkerShape shape, double size, const QColor& colour);
    MarkerShape shape() const { return shape_; }
    // The outline of one marker centred on (0, 0).
    static QPainterPath shape_path(MarkerShape shape, double size);

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle& style) const override;

private:
    void paint_one(QPainter* painter, const QPointF& at) const;
    MarkerShape shape_;
    double size_;
    QColor colour_;
    mutable QImage picture_;  // one marker, drawn once
    mutable Sprite sprite_;   // its visible pixels
    mutable qreal sprite_dpr_ = 0;
    mutable std::vector<QPoint> corners_;  // one drawing's markers, device pixels
    // From this many markers in view, two threads paint them.
    static constexpr std::size_t kTwoThreadsFrom = 20000;
};

}  // namespace corvane::chart
