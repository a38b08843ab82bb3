/*
 * Draws point markers as custom shapes on a QCustomPlot graph. The constructor turns off
 * connecting lines and gives the legend a scatter style from the same outline. drawScatterPlot
 * paints each point as a vector path when painting is vectorised or uncached. On screen it stamps
 * one cached image per point, through PixelCanvas on one or two threads when there are many. The
 * image is rebuilt only when the device pixel ratio changes.
 */
#include "common/markers.h"

#include <cmath>
#include <future>

namespace corvane::chart {

namespace {
// Dash and cross are strokes with no area, so they get a pen and no brush; the other shapes are
// filled without a pen.
bool is_line_shape(MarkerShape s) { return s == MarkerShape::HorizontalDash || s == MarkerShape::Cross; }
}  // namespace

QPainterPath MarkerGraph::shape_path(MarkerShape shape, double size) {
    const double r = size / 2;
    QPainterPath p;
    switch (shape) {
        case MarkerShape::Circle: p.addEllipse(QPointF(0, 0), r, r); break;
        case MarkerShape::Square: p.addRect(-r, -r, size, size); break;
        case MarkerShape::TriangleDown:
            // Screen y grows downward, so the apex at (0, r) points down, with the base at −0.75r.
            p.moveTo(-r, -r * 0.75);
            p.lineTo(r, -r * 0.75);
            p.lineTo(0, r);
            p.closeSubpath();
            break;
        case MarkerShape::TriangleUp:
            p.moveTo(-r, r * 0.75);
            p.lineTo(r, r * 0.75);
            p.lineTo(0, -r);
            p.closeSubpath();
            break;
        case MarkerShape::HorizontalDash:
            p.moveTo(-r, 0);
            p.lineTo(r, 0);
            break;
        case MarkerShape::Cross:
            p.moveTo(-r, -r);
            p.lineTo(r, r);
            p.moveTo(-r, r);
            p.lineTo(r, -r);
            break;
    }
    return p;
}

MarkerGraph::MarkerGraph(QCPAxis* key, QCPAxis* value, MarkerShape shape, double size, const QColor& colour)
    : QCPGraph(key, value), shape_(shape), size_(size), colour_(colour) {
    setLineStyle(lsNone);
    setPen(QPen(colour, 2));
    // The legend draws its icon from the scatter style: the same shape as a custom path
    // (QCustomPlot scales custom paths by size / 6).
    QPen pen(colour, is_line_shape(shape) ? 2 : 1);
    pen.setCosmetic(true);
    setScatterStyle(QCPScatterStyle(shape_path(shape, 6), pen, is_line_shape(shape) ? QBrush(Qt::NoBrush) : QBrush(colour),
                                    size));
}

void MarkerGraph::paint_one(QPainter* painter, const QPointF& at) const {
    painter->save();
    painter->translate(at);
    if (is_line_shape(shape_)) {
        painter->setPen(QPen(colour_, 2, Qt::SolidLine, Qt::FlatCap));
        painter->setBrush(Qt::NoBrush);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour_);
    }
    painter->drawPath(shape_path(shape_, size_));
    painter->restore();
}

void MarkerGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle&) const {
    // Vectorised or uncached painting draws each shape as a path, so the output stays vector.
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        for (const QPointF& p : scatters) paint_one(painter, p);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The image is the marker width rounded up plus 6 pixels; for example, size 7.5 gives 14.
    const int extent = int(std::ceil(size_)) + 6;
    // The image is sized in device pixels, so it is redrawn on first paint and whenever the pixel
    // ratio changes.
    if (picture_.isNull() || sprite_dpr_ != dpr) {
        picture_ = QImage(QSize(extent, extent) * dpr, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        {
            QPainter sp(&picture_);
            sp.setRenderHint(QPainter::Antialiasing, true);
            paint_one(&sp, QPointF(extent / 2.0, extent / 2.0));
        }
        sprite_ = Sprite(picture_);
        sprite_dpr_ = dpr;
    }
    const QPointF offset(extent / 2.0, extent / 2.0);
    PixelCanvas canvas;
    // The canvas is used only from PixelCanvas::kWorthFrom markers and only when begin succeeds;
    // otherwise the last loop draws each image with QPainter.
    if (std::size_t(scatters.size()) >= PixelCanvas::kWorthFrom && canvas.begin(painter, clipRect())) {
        corners_.resize(std::size_t(scatters.size()));
        for (qsizetype i = 0; i < scatters.size(); ++i) {
            const QPointF corner = QPointF(round_px(scatters[i].x()), round_px(scatters[i].y())) - offset;
            corners_[std::size_t(i)] = QPoint(canvas.device_x(corner.x()), canvas.device_y(corner.y()));
        }
        const auto paint = [this, &canvas](int from_column, int to_column) {
            for (const QPoint& c : corners_) canvas.blend(sprite_, c.x(), c.y(), from_column, to_column);
        };
        // Many markers: the left and the right of the plot at once on two threads, each marker
        // cut at the edge between them, each side's markers in their order.
        const int middle = canvas.middle_column();
        // Two threads run only from kTwoThreadsFrom markers and with a middle column. The async
        // task paints the left while this thread paints the right. get() waits before returning,
        // because paint holds canvas by reference.
        if (corners_.size() >= kTwoThreadsFrom && middle > 0) {
            auto left = std::async(std::launch::async, paint, 0, middle);
            paint(middle, canvas.width());
            left.get();
        } else {
            paint(0, canvas.width());
        }
        return;
    }
    for (const QPointF& p : scatters) painter->drawImage(QPointF(std::round(p.x()), std::round(p.y())) - offset, picture_);
}

}  // namespace corvane::chart
