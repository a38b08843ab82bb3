#include "common/segment_curves.h"

#include <limits>

#include "common/hover.h"

namespace corvane::chart {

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
        auto* curve = new QCPCurve(key, value);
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
