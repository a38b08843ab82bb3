#include "common/text_marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvane::chart {

std::size_t TextMarks::chosen_aside_from = 20000;

TextMarks::TextMarks(QCPAxis* key, QCPAxis* value, const QString& layer)
    : QCPLayerable(key->parentPlot(), layer), key_(key), value_(value) {}

int TextMarks::style(const QFont& font, const QColor& colour, Qt::Alignment horizontal) {
    settle();
    chosen_fresh_ = false;
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i].font == font && styles_[i].colour == colour && styles_[i].align == horizontal) return int(i);
    styles_.push_back({font, colour, horizontal, double(QFontMetricsF(font).ascent())});
    return int(styles_.size() - 1);
}

void TextMarks::Batch::add(int style, double key, double value, const QString& text) {
    auto it = text_ids.constFind(text);
    int id;
    if (it == text_ids.constEnd()) {
        id = int(texts.size());
        texts.append(text);
        text_ids.insert(text, id);
    } else {
        id = it.value();
    }
    keys_ascending = keys_ascending && (marks.empty() || key >= marks.back().key);
    marks.push_back({key, value, style, id});
}

void TextMarks::add(int style, double key, double value, const QString& text) {
    settle();
    chosen_fresh_ = false;
    all_.add(style, key, value, text);
}

void TextMarks::add(Batch batch, const std::vector<int>& styles) {
    settle();
    chosen_fresh_ = false;
    if (!all_.marks.empty()) {
        for (const Mark& m : batch.marks) add(styles[std::size_t(m.style)], m.key, m.value, batch.texts[m.text]);
        return;
    }
    for (Mark& m : batch.marks) m.style = styles[std::size_t(m.style)];
    all_ = std::move(batch);
}

void TextMarks::clear() {
    settle();
    chosen_fresh_ = false;
    all_ = Batch();
    glyph_table_.clear();
    glyphs_.clear();
}

void TextMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

QRect TextMarks::clipRect() const {
    if (key_ && key_->axisRect()) return key_->axisRect()->rect();
    return QCPLayerable::clipRect();
}

void TextMarks::start_group() {
    if (seen_keys_.empty()) {
        seen_keys_.assign(1024, 0);
        seen_stamp_.assign(1024, 0);
        stamp_ = 0;
    }
    if (++stamp_ == 0) {  // wrapped: every slot free again
        std::fill(seen_stamp_.begin(), seen_stamp_.end(), 0);
        stamp_ = 1;
    }
    group_keys_.clear();
}

inline bool TextMarks::first_time(quint64 key) {
    if (2 * (group_keys_.size() + 1) > seen_keys_.size()) {
        // Half full: twice the room, with the group's places again.
        seen_keys_.assign(2 * seen_keys_.size(), 0);
        seen_stamp_.assign(seen_keys_.size(), 0);
        stamp_ = 1;
        const std::vector<quint64> again = std::move(group_keys_);
        group_keys_.clear();
        for (const quint64 k : again) first_time(k);
    }
    const std::size_t mask = seen_keys_.size() - 1;
    std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (seen_stamp_[i] == stamp_) {
        if (seen_keys_[i] == key) return false;
        i = (i + 1) & mask;
    }
    seen_stamp_[i] = stamp_;
    seen_keys_[i] = key;
    group_keys_.push_back(key);
    return true;
}

int TextMarks::glyphs(const Mark& m, qreal dpr) {
    if (std::size_t(m.style) >= glyph_table_.size()) glyph_table_.resize(std::size_t(m.style) + 1);
    std::vector<int>& of_style = glyph_table_[std::size_t(m.style)];
    if (std::size_t(m.text) >= of_style.size()) of_style.resize(std::size_t(all_.texts.size()), -1);
    int& id = of_style[std::size_t(m.text)];
    if (id >= 0) return id;
    const Style& s = styles_[std::size_t(m.style)];
    const QFontMetricsF fm(s.font);
    id = int(glyphs_.size());
    // The height the picture will have, in logical pixels, less its border.
    const double height = qRound((std::ceil(fm.height()) + 2) * dpr) / dpr - 2;
    glyphs_.push_back({QImage(), Sprite(), fm.horizontalAdvance(all_.texts[m.text]), height, m.style, m.text});
    return id;
}

void TextMarks::draw_picture(Glyphs& g, qreal dpr) const {
    if (!g.picture.isNull()) return;
    const Style& s = styles_[std::size_t(g.style)];
    const QFontMetricsF fm(s.font);
    QImage picture(QSize(int(std::ceil(g.width)) + 2, int(std::ceil(fm.height())) + 2) * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter sp(&picture);
        sp.setFont(s.font);
        sp.setPen(s.colour);
        sp.drawText(QPointF(1, 1 + fm.ascent()), all_.texts[g.text]);
    }
    g.pixels = Sprite(picture);
    g.picture = std::move(picture);
}

TextMarks::~TextMarks() { settle(); }

void TextMarks::settle() {
    if (pending_.valid()) pending_.get();
}

TextMarks::View TextMarks::view_of(qreal dpr) const {
    const QRect clip = clipRect();
    const bool key_horizontal = key_->orientation() == Qt::Horizontal;
    const bool linear = key_->scaleType() == QCPAxis::stLinear && value_->scaleType() == QCPAxis::stLinear;
    // Texts are short: a mark whose anchor is farther than this from the plot area is not seen.
    const QRect reach = clip.adjusted(-200, -50, 200, 50);
    return View{clip, reach, key_horizontal, linear, LinearMap(key_), LinearMap(value_), key_->pixelToCoord(reach.left()),
                key_->pixelToCoord(reach.right()), dpr};
}

bool TextMarks::View::same(const View& o) const {
    return clip == o.clip && key_horizontal == o.key_horizontal && linear == o.linear && mk.lower == o.mk.lower &&
           mk.origin == o.mk.origin && mk.scale == o.mk.scale && mv.lower == o.mv.lower && mv.origin == o.mv.origin &&
           mv.scale == o.mv.scale && dpr == o.dpr;
}

std::pair<std::size_t, std::size_t> TextMarks::in_reach(const View& v) const {
    // Marks added in key order (patient by patient): only those within reach of the key range
    // are visited.
    if (!(all_.keys_ascending && v.key_horizontal && v.linear)) return {0, all_.marks.size()};
    const auto by_key = [](const Mark& m, double k) { return m.key < k; };
    const std::size_t first =
        std::size_t(std::lower_bound(all_.marks.begin(), all_.marks.end(), std::min(v.key_lo, v.key_hi), by_key) - all_.marks.begin());
    const std::size_t end = std::size_t(std::upper_bound(all_.marks.begin(), all_.marks.end(), std::max(v.key_lo, v.key_hi),
                                                         [](double k, const Mark& m) { return k < m.key; }) - all_.marks.begin());
    return {first, std::max(first, end)};
}

void TextMarks::prepare() {
    if (!key_ || !value_ || all_.marks.empty() || !realVisibility() || !layer() || !layer()->visible()) {
        settle();
        return;
    }
    const View v = view_of(mParentPlot->bufferDevicePixelRatio());
    if (pending_.valid() && pending_view_.same(v)) return;  // already being chosen for this view
    settle();
    const auto [first, end] = in_reach(v);
    if (!v.linear || end - first < chosen_aside_from || (chosen_fresh_ && chosen_view_.same(v))) return;
    pending_view_ = v;
    pending_ = std::async(std::launch::async, [this, v] { choose(v, nullptr); });
}

void TextMarks::draw(QCPPainter* painter) {
    if (!key_ || !value_ || all_.marks.empty()) {
        settle();
        return;
    }
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const View v = view_of(dpr);
    if (pending_.valid()) {
        pending_.get();
        if (vector || !pending_view_.same(v)) choose(v, vector ? painter : nullptr);
    } else if (vector || !chosen_fresh_ || !chosen_view_.same(v)) {
        choose(v, vector ? painter : nullptr);
    }
    if (vector) return;
    // On screen many marks are painted into one picture; PDF and printing got real text above.
    PixelCanvas canvas;
    if (shown_.size() >= PixelCanvas::kWorthFrom && canvas.begin(painter, v.clip)) {
        for (const Shown& m : shown_)
            canvas.blend(glyphs_[std::size_t(m.glyphs)].pixels, canvas.device_x(m.corner.x()), canvas.device_y(m.corner.y()));
        return;
    }
    for (const Shown& m : shown_) painter->drawImage(m.corner, glyphs_[std::size_t(m.glyphs)].picture);
}

void TextMarks::choose(const View& v, QCPPainter* text_painter) {
    const QRect& reach = v.reach;
    const bool key_horizontal = v.key_horizontal, linear = v.linear, vector = text_painter != nullptr;
    QCPPainter* painter = text_painter;
    const qreal dpr = v.dpr;
    if (dpr != cache_dpr_) {
        glyph_table_.clear();
        glyphs_.clear();
        cache_dpr_ = dpr;
    }
    const LinearMap& mk = v.mk;
    const LinearMap& mv = v.mv;
    shown_.clear();
    // The marks shown on screen for this view serve every redraw of it (a hover, a highlight).
    chosen_view_ = v;
    chosen_fresh_ = !vector;
    // Zoomed out, many marks fall on the same pixel: the same text there is drawn once.
    start_group();
    int current_style = -1;
    const auto [first, end] = in_reach(v);
    // Texts that would touch one drawn before them are left out: zoomed out, the marks of
    // neighbouring patients thin out instead of printing on each other. The texts drawn are
    // kept in square cells of the reach (a text further out counts in the border cell).
    constexpr double kCell = 16;
    const int cells_x = reach.width() / int(kCell) + 3, cells_y = reach.height() / int(kCell) + 3;
    const double cell_left = reach.left() - kCell, cell_top = reach.top() - kCell;
    taken_.resize(std::size_t(cells_x) * std::size_t(cells_y));
    for (auto& cell : taken_) cell.clear();
    const auto cell_of = [&](double at, double origin, int count) { return std::clamp(int(std::floor((at - origin) / kCell)), 0, count - 1); };
    // A text's box, as tested against the others: texts that only touch may stand.
    const auto box_of = [](const QRectF& text) {
        return Box{text.left() + 0.5, text.top() + 0.5, text.right() - 0.5, text.bottom() - 0.5};
    };
    // The pixels wholly inside a text taken, one bit each, column by column: a text sharing one
    // of them with that text meets it. Zoomed out, most texts are turned away here at one look
    // down the columns they wholly cover.
    const int map_w = cells_x * int(kCell), map_h = cells_y * int(kCell);
    const std::size_t words = std::size_t(map_h + 63) / 64;
    under_.assign(std::size_t(map_w) * words, 0);
    // The map's pixels wholly inside a box: columns [x0, x1), rows [y0, y1).
    struct Span {
        int x0, x1, y0, y1;
    };
    const auto inside = [&](const Box& r) {
        return Span{std::max(0, int(std::ceil(r.left - cell_left))), std::min(map_w, int(std::floor(r.right - cell_left))),
                    std::max(0, int(std::ceil(r.top - cell_top))), std::min(map_h, int(std::floor(r.bottom - cell_top)))};
    };
    // The bits of rows [y0, y1) in the word w of a column.
    const auto rows_in_word = [](int y0, int y1, std::size_t w) {
        const int lo = std::max(y0 - int(w) * 64, 0), hi = std::min(y1 - int(w) * 64, 64);
        if (lo >= hi) return quint64(0);
        return (hi == 64 ? ~quint64(0) : (quint64(1) << hi) - 1) & ~((quint64(1) << lo) - 1);
    };
    // Whether the text surely meets one taken: some pixel lies wholly inside both.
    const auto blocked = [&](const QRectF& text) {
        const Box r = box_of(text);
        if (!(r.left < r.right && r.top < r.bottom)) return false;
        const Span s = inside(r);
        if (s.x0 >= s.x1 || s.y0 >= s.y1) return false;
        const std::size_t w0 = std::size_t(s.y0) / 64, w1 = std::size_t(s.y1 - 1) / 64;
        for (std::size_t w = w0; w <= w1; ++w) {
            const quint64 rows = rows_in_word(s.y0, s.y1, w);
            for (int x = s.x0; x < s.x1; ++x)
                if (under_[std::size_t(x) * words + w] & rows) return true;
        }
        return false;
    };
    const auto take = [&](const QRectF& text) {
        // An empty text meets nothing (as QRectF::intersects).
        const Box r = box_of(text);
        if (!(r.left < r.right && r.top < r.bottom)) return true;
        const int x0 = cell_of(r.left, cell_left, cells_x), x1 = cell_of(r.right, cell_left, cells_x);
        const int y0 = cell_of(r.top, cell_top, cells_y), y1 = cell_of(r.bottom, cell_top, cells_y);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (const Box& k : taken_[std::size_t(cy * cells_x + cx)])
                    if (k.left < r.right && r.left < k.right && k.top < r.bottom && r.top < k.bottom) return false;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) taken_[std::size_t(cy * cells_x + cx)].push_back(r);
        const Span s = inside(r);
        if (s.y0 < s.y1)
            for (std::size_t w = std::size_t(s.y0) / 64; w <= std::size_t(s.y1 - 1) / 64; ++w) {
                const quint64 rows = rows_in_word(s.y0, s.y1, w);
                for (int x = s.x0; x < s.x1; ++x) under_[std::size_t(x) * words + w] |= rows;
            }
        return true;
    };
    // In key order along a horizontal axis, the pixel column only moves one way: a place is
    // looked for among those of its own column.
    const bool by_column = all_.keys_ascending && key_horizontal && linear;
    long column = std::numeric_limits<long>::min();
    const double reach_left = reach.left(), reach_right = reach.right(), reach_top = reach.top(), reach_bottom = reach.bottom();
    // On screen, the pictures of each style and text, looked up in one step (-1 until measured).
    const std::size_t text_count = std::size_t(all_.texts.size());
    if (!vector) glyph_of_.assign(styles_.size() * text_count, -1);
    for (std::size_t i = first; i < end; ++i) {
        const Mark& m = all_.marks[i];
        const double kp = linear ? mk(m.key) : key_->coordToPixel(m.key), vp = linear ? mv(m.value) : value_->coordToPixel(m.value);
        const double px = key_horizontal ? kp : vp, py = key_horizontal ? vp : kp;
        if (!(px >= reach_left && px <= reach_right && py >= reach_top && py <= reach_bottom)) continue;
        const long at_x = round_px(px);
        if (by_column && at_x != column) {
            column = at_x;
            start_group();
        }
        // Marks of one text at one rounded place count as one, whether it is shown or not.
        const quint64 where = (quint64(quint16(at_x)) << 48) | (quint64(quint16(round_px(py))) << 32) |
                              ((quint64(quint16(m.style)) << 16) ^ quint64(quint32(m.text)));
        const Style& s = styles_[std::size_t(m.style)];
        if (!vector) {
            int& id = glyph_of_[std::size_t(m.style) * text_count + std::size_t(m.text)];
            if (id < 0) id = glyphs(m, dpr);
            const Glyphs& g = glyphs_[std::size_t(id)];
            double x = px - 1;
            if (s.align & Qt::AlignRight) x -= g.width;
            else if (s.align & Qt::AlignHCenter) x -= g.width / 2;
            const QPointF corner(round_px(x), round_px(py - s.ascent - 1));
            const QRectF text(corner + QPointF(1, 1), QSizeF(g.width, g.height));
            // Zoomed out, most texts fall on one already taken: turned away at one look.
            if (!first_time(where) || blocked(text) || !take(text)) continue;
            draw_picture(glyphs_[std::size_t(id)], dpr);
            shown_.push_back({corner, id});
            continue;
        }
        const QPointF p(px, py);
        // PDF and printing: real text, drawn as it is chosen.
        if (!first_time(where)) continue;
        if (m.style != current_style) {
            painter->setFont(s.font);
            painter->setPen(s.colour);
            current_style = m.style;
        }
        const QString& text = all_.texts[m.text];
        const QFontMetricsF fm(s.font);
        const double w = fm.horizontalAdvance(text);
        double x = p.x();
        if (s.align & Qt::AlignRight) x -= w;
        else if (s.align & Qt::AlignHCenter) x -= w / 2;
        if (!take(QRectF(x, p.y() - s.ascent, w, fm.height()))) continue;
        painter->drawText(QPointF(x, p.y()), text);
    }
}

}  // namespace corvane::chart
