/*
 * Draws a highlight for one category on a QCustomPlot. set stores the index, label, font and
 * colour, and clear resets the index to -1. The plot calls draw, which turns that state into a
 * filled arrow above the axis rectangle and a tick label below it. arrow_line holds the geometry
 * that draw and outside callers share, and it fails when the index is unset, the axis is gone, or
 * the index is outside the axis's visible range.
 */
#include "common/highlight.h"

#include <QPainterPath>

namespace corvane::chart {

HighlightOverlay::HighlightOverlay(QCPAxis* category_axis, const QString& layer)
    : QCPLayerable(category_axis->parentPlot(), layer), axis_(category_axis) {}

void HighlightOverlay::set(int index, const QString& label, const QFont& font, const QColor& colour) {
    index_ = index;
    label_ = label;
    font_ = font;
    // Bold is forced whatever font the caller passes, so the label stands apart from the axis's
    // own tick labels.
    font_.setBold(true);
    colour_ = colour;
}

void HighlightOverlay::clear() {
    index_ = -1;
    label_.clear();
}

void HighlightOverlay::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

// Clips to the whole viewport, not the axis rectangle, so the arrow above the plot area and the
// label below it stay visible.
QRect HighlightOverlay::clipRect() const { return mParentPlot ? mParentPlot->viewport() : QRect(); }

bool HighlightOverlay::arrow_line(QPointF* tail, QPointF* tip) const {
    if (index_ < 0 || !axis_ || !axis_->axisRect() || !axis_->range().contains(index_)) return false;
    const QRect r = axis_->axisRect()->rect();
    // The tip sits on the top edge at the category's pixel position. The tail rises by kArrowShare
    // of the rectangle's height, e.g. 20 px above for a 400 px tall plot area.
    const double x = axis_->coordToPixel(index_);
    *tip = QPointF(x, r.top());
    *tail = QPointF(x, r.top() - kArrowShare * r.height());
    return true;
}

void HighlightOverlay::draw(QCPPainter* painter) {
    QPointF tail, tip;
    if (!arrow_line(&tail, &tip)) return;
    // Sizes in points, as the arrow is specified: shaft 4, head 12 wide and 12 long.
    const double pt = painter->device() ? painter->device()->logicalDpiY() / 72.0 : 96.0 / 72.0;
    // pt is pixels per point, about 1.333 at 96 dpi, so the shaft reaches about 2.7 px and the
    // head 8 px on each side of x. head_len is capped at the arrow's length, so a very short arrow
    // is all head.
    const double shaft = 4 * pt / 2, head = 12 * pt / 2;
    const double length = tip.y() - tail.y();
    const double head_len = std::min(12 * pt, length);
    const double x = tip.x();
    QPainterPath arrow;
    arrow.moveTo(x - shaft, tail.y());
    arrow.lineTo(x + shaft, tail.y());
    arrow.lineTo(x + shaft, tip.y() - head_len);
    arrow.lineTo(x + head, tip.y() - head_len);
    arrow.lineTo(x, tip.y());
    arrow.lineTo(x - head, tip.y() - head_len);
    arrow.lineTo(x - shaft, tip.y() - head_len);
    arrow.closeSubpath();
    painter->setPen(QPen(QColor(0x8b, 0, 0), 1));  // dark red
    painter->setBrush(colour_);
    painter->drawPath(arrow);

    // The tick label in red bold where the axis would draw it.
    const QRect r = axis_->axisRect()->rect();
    // The label row lies below the axis rectangle by the axis offset, the outward tick length
    // (floored at zero) and the tick label padding.
    double y = r.bottom() + axis_->offset() + std::max(0, axis_->tickLengthOut()) + axis_->tickLabelPadding();
    if (axis_->axisType() != QCPAxis::atBottom || !axis_->tickLabels() || label_.isEmpty()) return;
    painter->setFont(font_);
    painter->setPen(colour_);
    const QFontMetricsF fm(font_);
    const double w = fm.horizontalAdvance(label_), h = fm.height();
    const double rotation = axis_->tickLabelRotation();
    painter->save();
    painter->translate(x, y);
    if (qFuzzyIsNull(rotation)) {
        painter->drawText(QRectF(-w / 2, 0, w, h), Qt::AlignCenter, label_);
    } else {
        painter->rotate(rotation);
        // Turned up (negative angle) the text ends at the axis; turned down it starts there.
        const QRectF box = rotation < 0 ? QRectF(-w, -h / 2, w, h) : QRectF(0, -h / 2, w, h);
        painter->drawText(box, (rotation < 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label_);
    }
    painter->restore();
}

}  // namespace corvane::chart
