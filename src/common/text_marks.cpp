#include "common/text_marks.h"

#include <QSet>

#include <cmath>

namespace corvane::chart {

TextMarks::TextMarks(QCPAxis* key, QCPAxis* value, const QString& layer)
    : QCPLayerable(key->parentPlot(), layer), key_(key), value_(value) {}

int TextMarks::style(const QFont& font, const QColor& colour, Qt::Alignment horizontal) {
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i].font == font && styles_[i].colour == colour && styles_[i].align == horizontal) return int(i);
    styles_.push_back({font, colour, horizontal, double(QFontMetricsF(font).ascent())});
    return int(styles_.size() - 1);
}

void TextMarks::add(int style, double key, double value, const QString& text) {
    auto it = text_ids_.constFind(text);
    int id;
    if (it == text_ids_.constEnd()) {
        id = int(texts_.size());
        texts_.append(text);
        text_ids_.insert(text, id);
    } else {
        id = it.value();
    }
    marks_.push_back({key, value, style, id});
}

void TextMarks::clear() {
    marks_.clear();
    texts_.clear();
    text_ids_.clear();
    cache_.clear();
}

void TextMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

QRect TextMarks::clipRect() const {
    if (key_ && key_->axisRect()) return key_->axisRect()->rect();
    return QCPLayerable::clipRect();
}

void TextMarks::draw(QCPPainter* painter) {
    if (!key_ || !value_ || marks_.empty()) return;
    const QRect clip = clipRect();
    const bool key_horizontal = key_->orientation() == Qt::Horizontal;
    // Texts are short: a mark whose anchor is farther than this from the plot area is not seen.
    const QRect reach = clip.adjusted(-200, -50, 200, 50);
    int current_style = -1;
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (dpr != cache_dpr_) {
        cache_.clear();
        cache_dpr_ = dpr;
    }
    // Zoomed out, many marks fall on the same pixel: the same text there is drawn once.
    QSet<quint64> drawn;
    drawn.reserve(qsizetype(std::min<std::size_t>(marks_.size(), 1 << 16)));
    for (const Mark& m : marks_) {
        const double kp = key_->coordToPixel(m.key), vp = value_->coordToPixel(m.value);
        const QPointF p = key_horizontal ? QPointF(kp, vp) : QPointF(vp, kp);
        if (!reach.contains(p.toPoint())) continue;
        const quint64 where = (quint64(quint16(std::lround(p.x()))) << 48) | (quint64(quint16(std::lround(p.y()))) << 32) |
                              ((quint64(quint16(m.style)) << 16) ^ quint64(quint32(m.text)));
        if (drawn.contains(where)) continue;
        drawn.insert(where);
        const Style& s = styles_[std::size_t(m.style)];
        if (m.style != current_style) {
            painter->setFont(s.font);
            painter->setPen(s.colour);
            current_style = m.style;
        }
        const qint64 cache_key = (qint64(m.style) << 32) | qint64(m.text);
        const QString& text = texts_[m.text];
        if (vector) {
            const double w = QFontMetricsF(s.font).horizontalAdvance(text);
            double x = p.x();
            if (s.align & Qt::AlignRight) x -= w;
            else if (s.align & Qt::AlignHCenter) x -= w / 2;
            painter->drawText(QPointF(x, p.y()), text);
            continue;
        }
        auto it = cache_.find(cache_key);
        if (it == cache_.end()) {
            const QFontMetricsF fm(s.font);
            const double w = fm.horizontalAdvance(text);
            QPixmap sprite(QSize(int(std::ceil(w)) + 2, int(std::ceil(fm.height())) + 2) * dpr);
            sprite.setDevicePixelRatio(dpr);
            sprite.fill(Qt::transparent);
            QPainter sp(&sprite);
            sp.setFont(s.font);
            sp.setPen(s.colour);
            sp.drawText(QPointF(1, 1 + fm.ascent()), text);
            it = cache_.insert(cache_key, {sprite, w});
        }
        double x = p.x() - 1;
        if (s.align & Qt::AlignRight) x -= it->width;
        else if (s.align & Qt::AlignHCenter) x -= it->width / 2;
        painter->drawPixmap(QPointF(std::round(x), std::round(p.y() - s.ascent - 1)), it->sprite);
    }
}

}  // namespace corvane::chart
