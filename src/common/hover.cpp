/*
 * Finds the plotted shape under the pointer and shows a tip for it. HoverIndex keeps plottables as
 * sources and their points and segments as shapes in key-value coordinates. nearest sorts the
 * shapes by start key on first use after a change, then scans only those that can reach the
 * pointer's key window. It measures true pixel distance and builds the text of the winner alone.
 * HoverTip shows such a hit in a TextBox on a buffered layer of its own.
 */
#include "common/hover.h"

#include <algorithm>
#include <cmath>

namespace corvane::chart {

int HoverIndex::add_source(QCPAbstractPlottable* plottable, TextFn text) {
    sources_.push_back({plottable, std::move(text), 0});
    return int(sources_.size() - 1);
}

void HoverIndex::add_point(int source, double key, double value, int tag) {
    // A point is stored as a zero-length segment, so it uses the same distance code.
    add_segment(source, key, value, key, value, tag);
}

void HoverIndex::add_segment(int source, double key1, double value1, double key2, double value2, int tag) {
    // Shapes are kept with k1 <= k2, which the key-window test in nearest relies on.
    if (key2 < key1) {
        std::swap(key1, key2);
        std::swap(value1, value2);
    }
    Source& s = sources_[std::size_t(source)];
    // The widest shape bounds how far before the key window a shape may start and still reach into
    // it.
    s.max_key_extent = std::max(s.max_key_extent, key2 - key1);
    shapes_.push_back({key1, value1, key2, value2, source, tag});
    sorted_ = false;
}

void HoverIndex::add_shapes(std::vector<Shape> shapes, const std::vector<int>& sources, bool sorted_by_key) {
    for (Shape& shape : shapes) {
        // shape.source arrives as an index into the caller's sources and is replaced by the
        // registered index. For example, with sources {3, 5}, a shape with source 1 maps to source
        // 5.
        shape.source = sources[std::size_t(shape.source)];
        Source& s = sources_[std::size_t(shape.source)];
        s.max_key_extent = std::max(s.max_key_extent, shape.k2 - shape.k1);
    }
    if (shapes_.empty()) {
        // Into an empty index the vector is taken whole and the caller's sorted_by_key is
        // believed. Otherwise the merged list must be sorted again.
        shapes_ = std::move(shapes);
        sorted_ = sorted_by_key;
        return;
    }
    shapes_.insert(shapes_.end(), shapes.begin(), shapes.end());
    sorted_ = false;
}

void HoverIndex::clear() {
    sources_.clear();
    shapes_.clear();
    sorted_ = true;
}

void HoverIndex::sort_if_needed() const {
    if (sorted_) return;
    std::sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.k1 < b.k1; });
    sorted_ = true;
}

namespace {

QPointF nearest_on_segment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 <= 0) return a;
    // t is p projected onto ab and clamped to the segment. For a=(0,0), b=(10,0), p=(15,3), t is
    // 1.5, clamped to 1, giving (10,0). A zero-length segment returns its only point.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    return a + t * ab;
}

}  // namespace

std::optional<HoverIndex::Hit> HoverIndex::nearest(const QPointF& pixel, double tolerance) const {
    sort_if_needed();
    std::optional<Hit> best;
    int best_source = -1;
    double best_d = tolerance;
    double max_extent = 0;
    for (const Source& s : sources_) max_extent = std::max(max_extent, s.max_key_extent);

    // The key window comes from the axes of each source; sources on other axes are rare, so
    // scan per distinct key axis.
    std::vector<QCPAxis*> done;
    for (const Source& src : sources_) {
        if (!src.plottable) continue;
        QCPAxis* key_axis = src.plottable->keyAxis();
        if (!key_axis || std::find(done.begin(), done.end(), key_axis) != done.end()) continue;
        done.push_back(key_axis);

        const bool key_vertical = key_axis->orientation() == Qt::Vertical;
        const double kp = key_vertical ? pixel.y() : pixel.x();
        const double ka = key_axis->pixelToCoord(kp - tolerance), kb = key_axis->pixelToCoord(kp + tolerance);
        const double klo = std::min(ka, kb), khi = std::max(ka, kb);
        // The key window is widened to the left by the widest shape of any source, because a
        // segment starting that far before klo may still cover it. The loop stops at the first
        // shape starting after khi.
        auto it = std::lower_bound(shapes_.begin(), shapes_.end(), klo - max_extent,
                                   [](const Shape& s, double k) { return s.k1 < k; });
        for (; it != shapes_.end() && it->k1 <= khi; ++it) {
            if (it->k2 < klo) continue;
            const Source& s = sources_[std::size_t(it->source)];
            QCPAbstractPlottable* p = s.plottable.data();
            // Each pass measures only shapes on the current key axis, and skips deleted or hidden
            // plottables.
            if (!p || p->keyAxis() != key_axis || !p->realVisibility()) continue;
            const QPointF a = p->coordsToPixels(it->k1, it->v1), b = p->coordsToPixels(it->k2, it->v2);
            const QPointF q = nearest_on_segment(pixel, a, b);
            const double d = std::hypot(q.x() - pixel.x(), q.y() - pixel.y());
            // Because the test is <=, among equally near shapes the one scanned later wins.
            if (d <= best_d) {
                best_d = d;
                best = Hit{QString(), q, d, p, it->tag};
                best_source = it->source;
            }
        }
    }
    if (best) {
        const Source& s = sources_[std::size_t(best_source)];
        best->text = s.text ? s.text(best->tag) : QString();  // only the winner's text is built
    }
    return best;
}

TextBox::TextBox(QCustomPlot* plot, double radius) : QCPItemText(plot), radius_(radius) {}

// Redoes QCPItemText's drawing so the box can have rounded corners of radius_: rotate about the
// anchor, size the text, pad it, then place it by position alignment.
void TextBox::draw(QCPPainter* painter) {
    const QPointF pos(position->pixelPosition());
    QTransform transform = painter->transform();
    transform.translate(pos.x(), pos.y());
    if (!qFuzzyIsNull(mRotation)) transform.rotate(mRotation);
    painter->setFont(mainFont());
    QRect text_rect = painter->fontMetrics().boundingRect(0, 0, 0, 0, Qt::TextDontClip | mTextAlignment, mText);
    QRect box = text_rect.adjusted(-mPadding.left(), -mPadding.top(), mPadding.right(), mPadding.bottom());
    const QPointF at = getTextDrawPoint(QPointF(0, 0), box, mPositionAlignment);
    text_rect.moveTopLeft(at.toPoint() + QPoint(mPadding.left(), mPadding.top()));
    box.moveTopLeft(at.toPoint());
    // Bounds are grown by the pen width so that a box whose outline alone is on screen is still
    // drawn. A box wholly outside the clip rectangle is skipped.
    const int clip_pad = qCeil(mainPen().widthF());
    const QRect bounds = transform.mapRect(box.adjusted(-clip_pad, -clip_pad, clip_pad, clip_pad));
    if (!bounds.intersects(clipRect())) return;
    painter->setTransform(transform);
    if ((mainBrush().style() != Qt::NoBrush && mainBrush().color().alpha() != 0) ||
        (mainPen().style() != Qt::NoPen && mainPen().color().alpha() != 0)) {
        painter->setPen(mainPen());
        painter->setBrush(mainBrush());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawRoundedRect(QRectF(box), radius_, radius_);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(mainColor()));
    painter->drawText(text_rect, Qt::TextDontClip | mTextAlignment, mText);
}

HoverTip::HoverTip(QCustomPlot* plot, const QString& layer) : plot_(plot) {
    // A missing layer is created just below the "overlay" layer.
    if (!plot->layer(layer)) plot->addLayer(layer, plot->layer("overlay"), QCustomPlot::limBelow);
    layer_ = plot->layer(layer);
    // The layer is buffered, so layer_->replot repaints only this layer when the tip changes.
    layer_->setMode(QCPLayer::lmBuffered);
    box_ = new TextBox(plot, 5);
    box_->setLayer(layer_);
    box_->setClipToAxisRect(false);
    // Absolute positions are widget pixels, as in Hit.pixel. With axis-rect clipping off, the tip
    // may extend over the margins.
    box_->position->setType(QCPItemPosition::ptAbsolute);
    box_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    box_->setTextAlignment(Qt::AlignLeft);
    box_->setPadding(QMargins(6, 4, 6, 4));
    box_->setColor(QColor(0x20, 0x20, 0x20));
    box_->setBrush(QColor(255, 255, 204, 235));
    box_->setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    box_->setSelectable(false);
    box_->setVisible(false);
}

void HoverTip::show(const HoverIndex::Hit& hit) {
    box_->setText(hit.text);
    // Up and to the right of the point, turned towards the inside near the plot's edges.
    const QRect vp = plot_->viewport();
    const QFontMetrics fm(box_->font());
    // Uses the same 6 and 4 pixel padding as the constructor, so r is the box's full size.
    const QRect r = fm.boundingRect(QRect(), Qt::AlignLeft, hit.text).adjusted(-6, -4, 6, 4);
    Qt::Alignment align;
    QPointF at = hit.pixel;
    // The box is placed 12 px from the point. With the viewport's right edge at 800, a point at x
    // 700 and a 150 px box give 862 > 800, so the box is right-aligned at 688 and opens to the
    // left.
    if (at.x() + 12 + r.width() > vp.right()) {
        align |= Qt::AlignRight;
        at.rx() -= 12;
    } else {
        align |= Qt::AlignLeft;
        at.rx() += 12;
    }
    // Likewise, the box goes below the point when placing it above would cross the viewport's top.
    if (at.y() - 12 - r.height() < vp.top()) {
        align |= Qt::AlignTop;
        at.ry() += 12;
    } else {
        align |= Qt::AlignBottom;
        at.ry() -= 12;
    }
    box_->setPositionAlignment(align);
    box_->position->setCoords(at);
    box_->setVisible(true);
    layer_->replot();
}

void HoverTip::hide() {
    if (!box_->visible()) return;
    box_->setVisible(false);
    layer_->replot();
}

bool HoverTip::visible() const { return box_->visible(); }
QString HoverTip::text() const { return box_->text(); }

}  // namespace corvane::chart
