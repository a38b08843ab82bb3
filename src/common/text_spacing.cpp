/*
 * Keeps chosen text items apart inside the plot area after each layout. keep_texts_apart records
 * each item's first coordinates; on every afterLayout it puts the item back there and tries pixel
 * positions in turn, checking each with text_box against the plot area and the boxes of texts kept
 * before it. The first position that fits wins, else the item is hidden, so earlier texts in the
 * list take precedence.
 */
#include "common/text_spacing.h"

#include <QPointer>

#include <memory>

namespace corvane::chart {

QRectF text_box(const QCPItemText* item, QPointF anchor) {
    const QFontMetricsF fm(item->font());
    // The box follows the item's font, alignment flags and padding; positionAlignment tells which
    // corner or edge of the box the anchor is.
    const QRectF text = fm.boundingRect(QRectF(), int(Qt::TextDontClip) | int(item->textAlignment()), item->text());
    const QMargins pad = item->padding();
    const double w = text.width() + pad.left() + pad.right(), h = text.height() + pad.top() + pad.bottom();
    const Qt::Alignment a = item->positionAlignment();
    double left = anchor.x(), top = anchor.y();
    if (a & Qt::AlignRight) left -= w;
    else if (a & Qt::AlignHCenter) left -= w / 2;
    if (a & Qt::AlignBottom) top -= h;
    else if (a & Qt::AlignVCenter) top -= h / 2;
    return {left, top, w, h};
}

void keep_texts_apart(QCustomPlot* plot, const std::vector<SpacedText>& texts, int lines) {
    struct Placed {
        QPointer<QCPItemText> item;
        int direction;
        QPointF coords;  // where the text was put, in plot coordinates
    };
    // Shared so the list outlives this call in the connected lambda; QPointer lets an item deleted
    // since then be skipped.
    auto placed = std::make_shared<std::vector<Placed>>();
    for (const SpacedText& t : texts)
        if (t.item) placed->push_back({t.item, t.direction, t.item->position->coords()});
    QObject::connect(plot, &QCustomPlot::afterLayout, plot, [plot, placed, lines] {
        QCPAxisRect* rect = plot->axisRect();
        if (!rect) return;
        const QRectF area = rect->rect();
        std::vector<QRectF> kept;
        for (Placed& p : *placed) {
            if (!p.item) continue;
            // Back to the first coordinates each time, since a pixel move changes the item's
            // coordinates and would otherwise drift from one layout to the next.
            p.item->position->setCoords(p.coords);
            const QPointF anchor = p.item->position->pixelPosition();
            const double line = QFontMetricsF(p.item->font()).height();
            std::vector<QPointF> tries;
            for (int k = 0; k <= lines; ++k) tries.push_back(anchor + QPointF(0, p.direction * k * line));
            // A text cut at the edge of the plot area: the same text moved just inside it.
            const QRectF box = text_box(p.item, anchor);
            QPointF inside = anchor;
            if (box.left() < area.left()) inside.rx() += area.left() - box.left();
            if (box.right() > area.right()) inside.rx() -= box.right() - area.right();
            if (box.top() < area.top()) inside.ry() += area.top() - box.top();
            if (box.bottom() > area.bottom()) inside.ry() -= box.bottom() - area.bottom();
            // The inside position is tried right after the anchor, before any line step.
            if (inside != anchor) tries.insert(tries.begin() + 1, inside);
            bool shown = false;
            for (const QPointF& at : tries) {
                const QRectF b = text_box(p.item, at);
                if (!area.contains(b)) continue;
                bool free = true;
                for (const QRectF& k : kept)
                    if (k.intersects(b)) {
                        free = false;
                        break;
                    }
                if (!free) continue;
                p.item->position->setPixelPosition(at);
                kept.push_back(b);
                shown = true;
                break;
            }
            p.item->setVisible(shown);
        }
    });
}

}  // namespace corvane::chart
