#include "common/segment_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/hover.h"

namespace corvane::chart {

namespace {

// coordToPixel of a linear axis as offset + coord * scale, without a call per point.
struct LinearMap {
    double lower, origin, scale;
    explicit LinearMap(const QCPAxis* a) {
        const QCPRange r = a->range();
        lower = r.lower;
        origin = a->coordToPixel(r.lower);
        scale = (a->coordToPixel(r.upper) - origin) / (r.upper - r.lower);
    }
    double operator()(double c) const { return origin + (c - lower) * scale; }
};

}  // namespace

void SegmentCurve::draw(QCPPainter* painter) {
    QCPAxis* key = mKeyAxis.data();
    QCPAxis* value = mValueAxis.data();
    if (!key || !value || mDataContainer->isEmpty() || mLineStyle == lsNone || mPen.style() == Qt::NoPen) return;
    if (key->scaleType() != QCPAxis::stLinear || value->scaleType() != QCPAxis::stLinear) {
        QCPCurve::draw(painter);
        return;
    }
    const LinearMap mk(key), mv(value);
    const bool key_horizontal = key->orientation() == Qt::Horizontal;
    const QRectF clip = QRectF(clipRect()).adjusted(-4, -4, 4, 4);
    applyDefaultAntialiasingHint(painter);
    const QPen pen = mPen;
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized);
    const bool solid = pen.style() == Qt::SolidLine;
    // Dashed lines stay lines: a dash-patterned fill measured slower than the stroker's dashes.
    const bool as_rects = solid && !vector && !painter->antialiasing() && pen.capStyle() != Qt::RoundCap;
    const int thick = std::max(1, int(std::lround(pen.widthF())));
    const double cap = solid && pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0;

    QVector<QLineF> lines;
    QVector<QRect> rects[2];  // horizontal, vertical
    QPointF prev;
    bool have_prev = false;
    for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
        if (!qIsFinite(it->key) || !qIsFinite(it->value)) {
            have_prev = false;
            continue;
        }
        const double kp = mk(it->key), vp = mv(it->value);
        const QPointF p = key_horizontal ? QPointF(kp, vp) : QPointF(vp, kp);
        if (have_prev) {
            const QPointF& a = prev;
            const QPointF& b = p;
            // Both ends beyond the same side of the plot area: nothing to draw.
            const bool outside = (a.x() < clip.left() && b.x() < clip.left()) || (a.x() > clip.right() && b.x() > clip.right()) ||
                                 (a.y() < clip.top() && b.y() < clip.top()) || (a.y() > clip.bottom() && b.y() > clip.bottom());
            if (!outside) {
                if (as_rects && a.x() == b.x()) {
                    const double top = std::max(std::min(a.y(), b.y()) - cap, clip.top());
                    const double bottom = std::min(std::max(a.y(), b.y()) + cap, clip.bottom());
                    const int x0 = int(std::lround(a.x() - thick / 2.0)), y0 = int(std::lround(top)), y1 = int(std::lround(bottom));
                    if (y1 > y0) rects[1].append(QRect(x0, y0, thick, y1 - y0));
                } else if (as_rects && a.y() == b.y()) {
                    const double left = std::max(std::min(a.x(), b.x()) - cap, clip.left());
                    const double right = std::min(std::max(a.x(), b.x()) + cap, clip.right());
                    const int y0 = int(std::lround(a.y() - thick / 2.0)), x0 = int(std::lround(left)), x1 = int(std::lround(right));
                    if (x1 > x0) rects[0].append(QRect(x0, y0, x1 - x0, thick));
                } else {
                    lines.append(QLineF(a, b));
                }
            }
        }
        prev = p;
        have_prev = true;
    }
    for (int v = 0; v < 2; ++v) {
        if (rects[v].isEmpty()) continue;
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.brush());
        painter->drawRects(rects[v]);
        painter->restore();
    }
    if (!lines.isEmpty()) {
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawLines(lines);
    }
}

QPen LineStyle::to_pen() const {
    QPen p(colour, width, pen, cap);
    return p;
}

int SegmentCurves::style(const LineStyle& s) {
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == s) return int(i);
    styles_.push_back(s);
    return int(styles_.size() - 1);
}

void SegmentCurves::add(int style, double x1, double y1, double x2, double y2, int hover_tag) {
    segments_.push_back({x1, y1, x2, y2, style, hover_tag});
}

SegmentCurves::CurveData SegmentCurves::curve_data(int style) const {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    CurveData d;
    qsizetype n = 0;
    for (const Segment& s : segments_) n += s.style == style;
    if (n == 0) return d;
    const qsizetype points = 3 * n - 1;
    d.t.reserve(points);
    d.x.reserve(points);
    d.y.reserve(points);
    bool first = true;
    for (const Segment& s : segments_) {
        if (s.style != style) continue;
        if (!first) {
            d.t.append(double(d.t.size()));
            d.x.append(nan);
            d.y.append(nan);
        }
        first = false;
        d.t.append(double(d.t.size()));
        d.x.append(s.x1);
        d.y.append(s.y1);
        d.t.append(double(d.t.size()));
        d.x.append(s.x2);
        d.y.append(s.y2);
    }
    return d;
}

QVector<QCPCurve*> SegmentCurves::attach(QCPAxis* key, QCPAxis* value, HoverIndex* hover,
                                         std::function<QString(int)> text) const {
    QVector<QCPCurve*> curves;
    for (int id = 0; id < style_count(); ++id) {
        CurveData d = curve_data(id);
        if (d.t.isEmpty()) continue;
        auto* curve = new SegmentCurve(key, value);
        curve->setData(d.t, d.x, d.y, true);
        curve->setPen(styles_[std::size_t(id)].to_pen());
        curve->setBrush(Qt::NoBrush);
        curve->setLineStyle(QCPCurve::lsLine);
        curve->setScatterStyle(QCPScatterStyle::ssNone);
        curve->setAntialiased(false);
        curve->setSelectable(QCP::stNone);
        curves.append(curve);
        if (hover && text) {
            int source = -1;
            for (const Segment& s : segments_) {
                if (s.style != id || s.tag < 0) continue;
                if (source < 0) source = hover->add_source(curve, text);
                hover->add_segment(source, s.x1, s.y1, s.x2, s.y2, s.tag);
            }
        }
    }
    return curves;
}

}  // namespace corvane::chart
