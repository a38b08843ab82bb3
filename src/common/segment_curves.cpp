#include "common/segment_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "common/hover.h"
#include "common/pixel_canvas.h"
#include "common/upright_columns.h"

namespace corvane::chart {

namespace {

// Opaque upright rectangles of one colour that overlap or touch in one column become one: the
// same pixels, fewer fills (zoomed out, a pixel column holds several patients). Rectangles come
// in data order, so those of one column are neighbours.
void merge_columns(QVector<QRect>& rects) {
    qsizetype out = 0;
    for (qsizetype from = 0; from < rects.size();) {
        qsizetype to = from + 1;
        while (to < rects.size() && rects[to].x() == rects[from].x() && rects[to].width() == rects[from].width()) ++to;
        std::sort(rects.begin() + from, rects.begin() + to, [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
        QRect current = rects[from];
        for (qsizetype i = from + 1; i < to; ++i) {
            const QRect& r = rects[i];
            if (r.y() <= current.y() + current.height()) {
                current.setBottom(std::max(current.bottom(), r.bottom()));
            } else {
                rects[out++] = current;
                current = r;
            }
        }
        rects[out++] = current;
        from = to;
    }
    rects.resize(out);
}

// Longest thin dashed line painted pixel by pixel; longer ones (far zoomed in) go to QPainter.
constexpr int kLongestDashRun = 1 << 15;

// What QPainter paints for a thin dashed line, row by row from its first point: drawn once by
// QPainter itself into a strip, so the dashes are exactly its own. Every line that starts at
// the same fraction of a pixel gets the same rows; one drawing serves them all.
struct DashRun {
    std::vector<quint32> pixels;  // pixels[t]: t rows from the first point
    int row_offset = 0;           // first row minus floor(first point's y)
    int column_offset = 0;        // column minus floor(x)
};

DashRun dash_run(const QPen& pen, int length, double frac_y, bool upward) {
    DashRun run;
    QImage strip(3, length + 4, QImage::Format_ARGB32_Premultiplied);
    strip.fill(0);
    const QPointF near_end(1.5, (upward ? length + 2 : 1) + frac_y);
    const QPointF far_end(1.5, near_end.y() + (upward ? -length : length));
    {
        QPainter sp(&strip);
        sp.setRenderHint(QPainter::Antialiasing, false);
        sp.setPen(pen);
        sp.drawLine(near_end, far_end);
    }
    int column = 1, most = -1;
    for (int c = 0; c < strip.width(); ++c) {
        int n = 0;
        for (int y = 0; y < strip.height(); ++y) n += strip.pixel(c, y) != 0;
        if (n > most) most = n, column = c;
    }
    int first = -1;
    for (int i = 0; i < strip.height(); ++i) {
        const int y = upward ? strip.height() - 1 - i : i;
        if (strip.pixel(column, y) != 0) {
            first = y;
            break;
        }
    }
    if (first < 0) return run;
    run.row_offset = first - int(std::floor(near_end.y()));
    run.column_offset = column - 1;
    const int rows = upward ? first + 1 : strip.height() - first;
    run.pixels.resize(std::size_t(rows));
    for (int t = 0; t < rows; ++t)
        run.pixels[std::size_t(t)] = reinterpret_cast<const quint32*>(strip.constScanLine(upward ? first - t : first + t))[column];
    return run;
}

}  // namespace

std::pair<int, int> SegmentCurve::visible_points(double lo, double hi) const {
    const int n = mDataContainer->size();
    if (!keys_ascending_ || n == 0) return {0, n};
    const auto begin = mDataContainer->constBegin();
    // The key of point i, or of the nearest finite point before it (a NaN break between two
    // lines takes its left neighbour's key): never decreasing along the curve.
    const auto key_at = [&](int i) {
        for (; i >= 0; --i)
            if (std::isfinite((begin + i)->key) && std::isfinite((begin + i)->value)) return (begin + i)->key;
        return -std::numeric_limits<double>::infinity();
    };
    const auto first_not_below = [&](double k) {
        int a = 0, b = n;
        while (a < b) {
            const int mid = a + (b - a) / 2;
            if (key_at(mid) < k) a = mid + 1;
            else b = mid;
        }
        return a;
    };
    // Two points to spare on each side: a line that enters the range from outside keeps its
    // outer end.
    const int from = std::max(0, first_not_below(lo) - 2);
    const int to = std::min(n, first_not_below(std::nextafter(hi, std::numeric_limits<double>::infinity())) + 2);
    return {from, std::max(from, to)};
}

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
    if (columns_ && columns_->painted(this, painter)) return;
    const QPen pen = mPen;
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized);
    const bool solid = pen.style() == Qt::SolidLine;
    // Dashed lines stay lines: a dash-patterned fill measured slower than the stroker's dashes.
    const bool as_rects = solid && !vector && !painter->antialiasing() && pen.capStyle() != Qt::RoundCap;
    const int thick = line_thickness(pen.widthF());
    const double cap = solid && pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0;

    // Thin dashed upright lines on screen: painted row by row (QPainter dashes each line anew).
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool dash_rows = !solid && !vector && !painter->antialiasing() && dpr == 1.0 && pen.style() != Qt::NoPen &&
                           pen.widthF() <= 1 && key_horizontal;
    // Kept between drawings: no allocation per redraw.
    QVector<QLineF>& lines = lines_;
    QVector<QLineF>& upright_dashes = dashes_;
    QVector<QRect>* rects = rects_;  // horizontal, vertical
    lines.clear();
    upright_dashes.clear();
    rects[0].clear();
    rects[1].clear();
    QPointF prev;
    bool have_prev = false;
    // Only the points inside the key range, with a margin of the widest line drawn.
    const double margin = std::abs(key->pixelToCoord(0) - key->pixelToCoord(thick + 8.0));
    const auto [first_point, end_point] = visible_points(key->range().lower - margin, key->range().upper + margin);
    // Room for every line at once: a list of a hundred thousand lines grown step by step is
    // copied again and again, into memory touched for the first time (a chart's first drawing).
    const qsizetype most = qsizetype(end_point - first_point) / 2 + 1;
    if (dash_rows) upright_dashes.reserve(most);
    else if (!as_rects) lines.reserve(most);
    const auto points_end = mDataContainer->constBegin() + end_point;
    for (auto it = mDataContainer->constBegin() + first_point; it != points_end; ++it) {
        if (!std::isfinite(it->key) || !std::isfinite(it->value)) {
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
                    int y0 = 0, y1 = 0;
                    if (upright_rows(a.y(), b.y(), cap, clip, y0, y1)) rects[1].append(QRect(round_px(a.x() - thick / 2.0), y0, thick, y1 - y0));
                } else if (as_rects && a.y() == b.y()) {
                    const double left = std::max(std::min(a.x(), b.x()) - cap, clip.left());
                    const double right = std::min(std::max(a.x(), b.x()) + cap, clip.right());
                    const int y0 = round_px(a.y() - thick / 2.0), x0 = round_px(left), x1 = round_px(right);
                    if (x1 > x0) rects[0].append(QRect(x0, y0, x1 - x0, thick));
                } else if (dash_rows && a.x() == b.x() && a.y() != b.y()) {
                    upright_dashes.append(QLineF(a, b));
                } else {
                    lines.append(QLineF(a, b));
                }
            }
        }
        prev = p;
        have_prev = true;
    }
    if (pen.color().alpha() == 255 && pen.brush().style() == Qt::SolidPattern) merge_columns(rects[1]);
    for (int v = 0; v < 2; ++v) {
        if (rects[v].isEmpty()) continue;
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.brush());
        painter->drawRects(rects[v]);
        painter->restore();
    }
    if (!upright_dashes.isEmpty()) draw_upright_dashes(painter, upright_dashes, &lines);
    if (!lines.isEmpty()) {
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawLines(lines);
    }
}

void SegmentCurve::draw_upright_dashes(QCPPainter* painter, const QVector<QLineF>& dashes, QVector<QLineF>* rest) const {
    PixelCanvas canvas;
    if (std::size_t(dashes.size()) < PixelCanvas::kWorthFrom || !canvas.begin(painter, clipRect())) {
        *rest += dashes;
        return;
    }
    const int h = canvas.height();
    // Rows of a line from its first point up to the last one inside the area (0: none inside).
    const auto rows_seen = [h](int from, int rows, bool up) {
        const int first = up ? std::max(0, from - (h - 1)) : std::max(0, -from);
        const int last = up ? std::min(rows - 1, from) : std::min(rows - 1, h - 1 - from);
        return last >= first ? last + 1 : 0;
    };
    const auto rows_of = [](const QLineF& l) { return int(std::ceil(std::abs(l.p2().y() - l.p1().y()))); };
    const auto first_row = [&canvas](const QLineF& l) { return canvas.device_y(std::floor(l.p1().y())); };
    int need[2] = {0, 0};  // downward, upward
    for (const QLineF& l : dashes) {
        const bool up = l.p2().y() < l.p1().y();
        need[up] = std::max(need[up], rows_seen(first_row(l) + (up ? 1 : -1), rows_of(l), up));  // a row to spare
    }
    const double frac_y = dashes.front().p1().y() - std::floor(dashes.front().p1().y());
    DashRun runs[2];
    for (int up = 0; up < 2; ++up)
        if (need[up] > 0 && need[up] <= kLongestDashRun) runs[up] = dash_run(mPen, need[up], frac_y, up == 1);
    // Zoomed out, a pixel column holds several lines from the same first row (the lead-ins all
    // start at the bottom): the rows they share are painted once, in the colour of the dash laid
    // on itself as many times as lines pass there.
    struct Piece {
        int column, from, seen;
        bool up;
    };
    std::vector<Piece> pieces;
    pieces.reserve(std::size_t(dashes.size()));
    for (const QLineF& l : dashes) {
        const bool up = l.p2().y() < l.p1().y();
        const DashRun& run = runs[up];
        const int from = first_row(l) + run.row_offset;
        const int seen = rows_seen(from, rows_of(l), up);
        if (seen == 0) continue;  // wholly outside the area
        if (seen > int(run.pixels.size())) {
            rest->append(l);
            continue;
        }
        pieces.push_back({canvas.device_x(std::floor(l.p1().x())) + run.column_offset, from, seen, up});
    }
    const auto before = [](const Piece& a, const Piece& b) {
        if (a.column != b.column) return a.column < b.column;
        if (a.up != b.up) return a.up < b.up;
        if (a.from != b.from) return a.from < b.from;
        return a.seen > b.seen;
    };
    // Lines added patient by patient come column by column: then only each column is sorted.
    if (std::is_sorted(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.column < b.column; })) {
        for (auto from = pieces.begin(); from != pieces.end();) {
            auto to = from + 1;
            while (to != pieces.end() && to->column == from->column) ++to;
            std::sort(from, to, before);
            from = to;
        }
    } else {
        std::sort(pieces.begin(), pieces.end(), before);
    }
    std::vector<std::vector<quint32>> stacked[2];  // [up][k - 1]: the dash laid on itself k times
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t j = i + 1;
        while (j < pieces.size() && pieces[j].column == pieces[i].column && pieces[j].up == pieces[i].up &&
               pieces[j].from == pieces[i].from)
            ++j;
        const Piece& p = pieces[i];
        const std::vector<quint32>& one = runs[p.up].pixels;
        auto& layers = stacked[p.up];
        while (layers.size() < j - i) {
            std::vector<quint32> next(one.size());
            for (std::size_t t = 0; t < one.size(); ++t) next[t] = layers.empty() ? one[t] : premultiplied_over(one[t], layers.back()[t]);
            layers.push_back(std::move(next));
        }
        // Lines longest first: rows [seen of line k+1, seen of line k) have k lines over them.
        const int step = p.up ? -1 : 1;
        for (std::size_t k = j - i; k >= 1; --k) {
            const int t0 = k < j - i ? pieces[i + k].seen : 0, t1 = pieces[i + k - 1].seen;
            if (t1 > t0) canvas.blend_run(p.column, p.from + step * t0, step, layers[k - 1].data() + t0, t1 - t0);
        }
        i = j;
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
    std::vector<std::size_t> of_style;
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].style == style) of_style.push_back(i);
    return curve_data(of_style);
}

QVector<QCPCurveData> SegmentCurves::curve_points(const std::vector<std::size_t>& indexes) const {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QVector<QCPCurveData> points;
    if (indexes.empty()) return points;
    points.reserve(3 * qsizetype(indexes.size()) - 1);
    for (const std::size_t i : indexes) {
        const Segment& s = segments_[i];
        if (!points.isEmpty()) points.append(QCPCurveData(double(points.size()), nan, nan));
        points.append(QCPCurveData(double(points.size()), s.x1, s.y1));
        points.append(QCPCurveData(double(points.size()), s.x2, s.y2));
    }
    return points;
}

SegmentCurves::CurveData SegmentCurves::curve_data(const std::vector<std::size_t>& indexes) const {
    CurveData d;
    const QVector<QCPCurveData> points = curve_points(indexes);
    d.t.reserve(points.size());
    d.x.reserve(points.size());
    d.y.reserve(points.size());
    for (const QCPCurveData& p : points) {
        d.t.append(p.t);
        d.x.append(p.key);
        d.y.append(p.value);
    }
    return d;
}

bool SegmentCurves::keys_ascending(const std::vector<std::size_t>& indexes) const {
    double last = -std::numeric_limits<double>::infinity();
    for (const std::size_t i : indexes) {
        const Segment& s = segments_[i];
        if (!(s.x1 >= last && s.x2 >= s.x1)) return false;
        last = s.x2;
    }
    return true;
}

QVector<QCPCurve*> SegmentCurves::attach(QCPAxis* key, QCPAxis* value, HoverIndex* hover,
                                         std::function<QString(int)> text) const {
    return attach(prepare(), key, value, hover, std::move(text));
}

SegmentCurves::Prepared SegmentCurves::prepare() const {
    Prepared out;
    // The segments of each style, in the order they were added: one pass over all of them.
    std::vector<std::vector<std::size_t>> by_style(static_cast<std::size_t>(style_count()));
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].style >= 0 && segments_[i].style < style_count()) by_style[std::size_t(segments_[i].style)].push_back(i);
    std::vector<int> curve_styles;
    for (int id = 0; id < style_count(); ++id) {
        const auto& indexes = by_style[std::size_t(id)];
        if (indexes.empty()) continue;
        Prepared::Curve curve;
        curve.style = styles_[std::size_t(id)];
        curve.keys_ascending = keys_ascending(indexes);
        curve.data = QSharedPointer<QCPCurveDataContainer>::create();
        curve.data->set(curve_points(indexes), true);
        const int index = int(out.curves.size());
        for (const std::size_t i : indexes) {
            const Segment& s = segments_[i];
            if (s.tag < 0) continue;
            if (s.x2 < s.x1) out.hover.push_back({s.x2, s.y2, s.x1, s.y1, index, s.tag});
            else out.hover.push_back({s.x1, s.y1, s.x2, s.y2, index, s.tag});
        }
        out.curves.push_back(std::move(curve));
        curve_styles.push_back(id);
    }
    std::stable_sort(out.hover.begin(), out.hover.end(), [](const HoverIndex::Shape& a, const HoverIndex::Shape& b) { return a.k1 < b.k1; });
    out.groups = group_upright(curve_styles);
    return out;
}

QVector<QCPCurve*> SegmentCurves::attach(Prepared prepared, QCPAxis* key, QCPAxis* value, HoverIndex* hover,
                                         std::function<QString(int)> text) {
    // Each curve's hover source holds the text function: shared, so that what it captures (a
    // tag per line, a million of them) is not copied once a curve.
    std::function<QString(int)> shared_text;
    if (text) {
        auto held = std::make_shared<const std::function<QString(int)>>(std::move(text));
        shared_text = [held](int tag) { return (*held)(tag); };
    }
    QVector<QCPCurve*> curves;
    std::vector<SegmentCurve*> made;
    for (Prepared::Curve& c : prepared.curves) {
        auto* curve = new SegmentCurve(key, value);
        curve->set_keys_ascending(c.keys_ascending);
        curve->setData(c.data);
        curve->setPen(c.style.to_pen());
        curve->setBrush(Qt::NoBrush);
        curve->setLineStyle(QCPCurve::lsLine);
        curve->setScatterStyle(QCPScatterStyle::ssNone);
        curve->setAntialiased(false);
        curve->setSelectable(QCP::stNone);
        curves.append(curve);
        made.push_back(curve);
    }
    if (hover && shared_text && !prepared.hover.empty()) {
        // A hover source for each curve with lines that answer.
        std::vector<bool> answers(made.size(), false);
        for (const HoverIndex::Shape& s : prepared.hover) answers[std::size_t(s.source)] = true;
        std::vector<int> sources(made.size(), -1);
        for (std::size_t i = 0; i < made.size(); ++i)
            if (answers[i]) sources[i] = hover->add_source(made[i], shared_text);
        hover->add_shapes(std::move(prepared.hover), sources, true);
    }
    for (const Prepared::Group& g : prepared.groups) {
        auto group = std::make_shared<UprightColumns>(std::vector<SegmentCurve*>(made.begin() + qsizetype(g.from), made.begin() + qsizetype(g.to)),
                                                      g.lines);
        for (std::size_t i = g.from; i < g.to; ++i) made[i]->set_columns(group);
    }
    return curves;
}

std::vector<SegmentCurves::Prepared::Group> SegmentCurves::group_upright(const std::vector<int>& styles) const {
    std::vector<Prepared::Group> groups;
    // Which way a group is painted is settled at each drawing (by then a curve may have another
    // colour, width or end): any solid lines may be grouped.
    const auto solid = [](const LineStyle& s) { return s.pen == Qt::SolidLine; };
    std::vector<int> member_of(std::size_t(style_count()), -1);
    std::vector<std::size_t> counts(std::size_t(style_count()), 0);
    for (const Segment& s : segments_)
        if (s.style >= 0 && s.style < style_count()) ++counts[std::size_t(s.style)];
    for (std::size_t from = 0; from < styles.size();) {
        std::size_t to = from;
        std::size_t lines = 0;
        while (to < styles.size() && to - from < 254 && solid(styles_[std::size_t(styles[to])])) {
            lines += counts[std::size_t(styles[to])];
            ++to;
        }
        if (to == from) {
            ++from;
            continue;
        }
        if (lines >= UprightColumns::worth_from) {
            for (std::size_t i = from; i < to; ++i) member_of[std::size_t(styles[i])] = int(i - from);
            // Upright lines only, or no group; gathered in key order.
            std::vector<std::size_t> upright;
            upright.reserve(lines);
            bool ascending = true;
            for (std::size_t i = 0; i < segments_.size(); ++i) {
                const Segment& s = segments_[i];
                if (s.style < 0 || s.style >= style_count() || member_of[std::size_t(s.style)] < 0) continue;
                if (s.x1 != s.x2) {
                    upright.clear();
                    break;
                }
                if (!upright.empty() && s.x1 < segments_[upright.back()].x1) ascending = false;
                upright.push_back(i);
            }
            if (!ascending)
                std::stable_sort(upright.begin(), upright.end(), [this](std::size_t a, std::size_t b) { return segments_[a].x1 < segments_[b].x1; });
            if (!upright.empty()) {
                auto gathered = std::make_shared<UprightColumns::Lines>();
                for (const std::size_t i : upright) {
                    const Segment& s = segments_[i];
                    gathered->add(member_of[std::size_t(s.style)], s.x1, s.y1, s.y2);
                }
                gathered->finish(to - from);
                groups.push_back({from, to, std::move(gathered)});
            }
            for (std::size_t i = from; i < to; ++i) member_of[std::size_t(styles[i])] = -1;
        }
        from = to;
    }
    return groups;
}

}  // namespace corvane::chart
