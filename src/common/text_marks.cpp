/*
 * Holds marks with their texts stored once, and styles, and turns them into what one drawing
 * shows: choose maps each mark within reach to pixels, drops repeats of a place and texts
 * overlapping ones taken before, then lists cached text pictures for the screen or draws real text
 * for vector output. prepare may run that choice on a std::async worker; each call that touches
 * marks, styles or caches first calls settle, which waits it out.
 */
#include "common/text_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvane::chart {

std::size_t TextMarks::chosen_aside_from = 20000;

TextMarks::TextMarks(QCPAxis* key, QCPAxis* value, const QString& layer)
    : QCPLayerable(key->parentPlot(), layer), key_(key), value_(value) {}

// settle comes first, since a worker's choose reads styles_. A font, colour and alignment already
// held returns the existing index.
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
    // One key below the previous clears the flag for good: keys 1, 3, 3 keep it, a following 2
    // clears it, and in_reach then visits every mark.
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
    // Into marks already held, each new mark goes through add so its text merges with the held
    // texts and its key is checked against the last held mark; into an empty set the batch is
    // moved whole, with only its style numbers mapped.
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
    widths_.clear();
}

void TextMarks::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

QRect TextMarks::clipRect() const {
    if (key_ && key_->axisRect()) return key_->axisRect()->rect();
    return QCPLayerable::clipRect();
}

namespace {
// A thread choosing marks that no drawing waits for gives way to the drawing threads when the
// cores are busy.
void yield_to_drawing() {
#if defined(Q_OS_LINUX)
    // On Linux the id from gettid makes setpriority set the nice value, here 10, of this thread
    // alone; elsewhere nothing changes.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

// The height of a text's picture in logical pixels, less its border.
double picture_height(const QFont& font, qreal dpr) { return qRound((std::ceil(QFontMetricsF(font).height()) + 2) * dpr) / dpr - 2; }
}  // namespace

double TextMarks::measure(const Mark& m) {
    if (std::size_t(m.style) >= widths_.size()) widths_.resize(std::size_t(m.style) + 1);
    std::vector<double>& of_style = widths_[std::size_t(m.style)];
    // Rows are sized to every text known now, -1 meaning unmeasured; texts added later extend the
    // row when first needed.
    if (std::size_t(m.text) >= of_style.size()) of_style.resize(std::size_t(all_.texts.size()), -1);
    double& w = of_style[std::size_t(m.text)];
    if (w < 0) w = QFontMetricsF(styles_[std::size_t(m.style)].font).horizontalAdvance(all_.texts[m.text]);
    return w;
}

int TextMarks::glyphs(const Mark& m, qreal dpr) {
    if (std::size_t(m.style) >= glyph_table_.size()) glyph_table_.resize(std::size_t(m.style) + 1);
    std::vector<int>& of_style = glyph_table_[std::size_t(m.style)];
    if (std::size_t(m.text) >= of_style.size()) of_style.resize(std::size_t(all_.texts.size()), -1);
    int& id = of_style[std::size_t(m.text)];
    if (id >= 0) return id;
    // The picture is left null here and drawn by draw_picture only when a mark of the text is
    // first shown.
    id = int(glyphs_.size());
    glyphs_.push_back({QImage(), Sprite(), width(m),
                       picture_height(styles_[std::size_t(m.style)].font, dpr), m.style, m.text});
    return id;
}

void TextMarks::draw_picture(Glyphs& g, qreal dpr) const {
    if (!g.picture.isNull()) return;
    const Style& s = styles_[std::size_t(g.style)];
    const QFontMetricsF fm(s.font);
    // A one-pixel border on each side, in device pixels: a text 30.2 wide and 13.2 high at dpr 2
    // gives a 66 by 32 image.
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
    // The smaller bound goes to lower_bound, so a reversed axis gives the same span.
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
    // A worker for another view is waited out by settle below, as choose cannot be stopped midway.
    if (pending_.valid() && pending_view_.same(v)) return;  // already being chosen for this view
    settle();
    const auto [first, end] = in_reach(v);
    // No worker for a non-linear axis, for fewer marks within reach than chosen_aside_from, or
    // when shown_ already holds a screen choice for this view.
    if (!v.linear || end - first < chosen_aside_from || (chosen_fresh_ && chosen_view_.same(v))) return;
    pending_view_ = v;
    {
        const std::lock_guard<std::mutex> lock(pending_state_);
        pending_done_ = redraw_when_done_ = false;
    }
    // The worker writes shown_, room_, glyphs_ and the caches; without_waiting_ is copied now
    // because draw resets it.
    pending_ = std::async(std::launch::async, [this, v, unwaited = without_waiting_] {
        if (unwaited) yield_to_drawing();
        choose(v, nullptr);
        bool redraw = false;
        {
            const std::lock_guard<std::mutex> lock(pending_state_);
            pending_done_ = true;
            // Under the lock draw also takes: either draw saw the choice done and used it, or it
            // set redraw_when_done_ first and the worker reads it here, so a skipped drawing
            // always gets its replot.
            redraw = redraw_when_done_;
        }
        // The plot stands until this choice is settled (its layerables settle before they go).
        if (redraw)
            QMetaObject::invokeMethod(mParentPlot, [plot = mParentPlot] { plot->replot(QCustomPlot::rpQueuedReplot); }, Qt::QueuedConnection);
    });
}

void TextMarks::draw_without_waiting() { without_waiting_ = true; }

void TextMarks::draw(QCPPainter* painter) {
    if (!key_ || !value_ || all_.marks.empty()) {
        settle();
        return;
    }
    // The painter's device ratio may differ from the buffer ratio prepare used; then the views
    // differ and draw chooses again.
    const bool vector = painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const View v = view_of(dpr);
    const bool without_waiting = std::exchange(without_waiting_, false);
    if (pending_.valid() && without_waiting && !vector && pending_view_.same(v)) {
        const std::lock_guard<std::mutex> lock(pending_state_);
        // Left out this time: the plot is drawn again once they are chosen.
        if (!pending_done_) {
            redraw_when_done_ = true;
            return;
        }
    }
    // Waits for the worker; its choice is kept only for screen output of the same view.
    if (pending_.valid()) {
        pending_.get();
        if (vector || !pending_view_.same(v)) choose(v, vector ? painter : nullptr);
    } else if (vector || !chosen_fresh_ || !chosen_view_.same(v)) {
        choose(v, vector ? painter : nullptr);
    }
    if (vector) return;
    // On screen many marks are painted into one picture; PDF and printing got real text above.
    PixelCanvas canvas;
    // Fewer than kWorthFrom marks, or a canvas that cannot begin, fall back to one drawImage per
    // mark.
    if (shown_.size() >= PixelCanvas::kWorthFrom && canvas.begin(painter, v.clip)) {
        for (const Shown& m : shown_)
            canvas.blend(glyphs_[std::size_t(m.glyphs)].pixels, canvas.device_x(m.corner.x()), canvas.device_y(m.corner.y()));
        return;
    }
    for (const Shown& m : shown_) painter->drawImage(m.corner, glyphs_[std::size_t(m.glyphs)].picture);
}

Q_ALWAYS_INLINE bool TextMarks::place(const View& v, const Mark& m, Placed& at) {
    const double kp = v.linear ? v.mk(m.key) : key_->coordToPixel(m.key), vp = v.linear ? v.mv(m.value) : value_->coordToPixel(m.value);
    at.x = v.key_horizontal ? kp : vp;
    at.y = v.key_horizontal ? vp : kp;
    const QRect& reach = v.reach;
    // Negated so that a NaN coordinate, failing every comparison, is rejected too.
    if (!(at.x >= reach.left() && at.x <= reach.right() && at.y >= reach.top() && at.y <= reach.bottom())) return false;
    at.column = round_px(at.x);
    // Marks of one text at one rounded place count as one, whether it is shown or not.
    at.where = (quint64(quint16(at.column)) << 48) | (quint64(quint16(round_px(at.y))) << 32) |
               ((quint64(quint16(m.style)) << 16) ^ quint64(quint32(m.text)));
    const Style& s = styles_[std::size_t(m.style)];
    const double w = width(m);
    // The border pixel is taken off before aligning: for a right-aligned text 30 wide anchored at
    // x 100.4, x becomes 100.4 - 1 - 30 = 69.4 before rounding.
    double x = at.x - 1;
    if (s.align & Qt::AlignRight) x -= w;
    else if (s.align & Qt::AlignHCenter) x -= w / 2;
    at.corner = QPointF(round_px(x), round_px(at.y - s.ascent - 1));
    at.box = TakenBox::of(at.corner.x() + 1, at.corner.y() + 1, w, heights_[std::size_t(m.style)]);
    return true;
}

void TextMarks::choose(const View& v, QCPPainter* text_painter) {
    // Pictures depend on the device pixel ratio, so a new ratio drops them; widths are logical and
    // kept.
    if (v.dpr != cache_dpr_) {
        glyph_table_.clear();
        glyphs_.clear();
        cache_dpr_ = v.dpr;
    }
    heights_.clear();
    // A font 12.3 high at dpr 1.25: (13 + 2) * 1.25 = 18.75 rounds to 19 device pixels, which is
    // 15.2 logical, less 2 for the border gives 13.2.
    for (const Style& s : styles_) heights_.push_back(picture_height(s.font, v.dpr));
    shown_.clear();
    // The marks shown on screen for this view serve every redraw of it (a hover, a highlight).
    chosen_view_ = v;
    chosen_fresh_ = text_painter == nullptr;
    room_.reset(v.reach);
    const auto [first, end] = in_reach(v);
    // In key order along a horizontal axis, the pixel column only moves one way: a place is
    // looked for among those of its own column.
    const bool by_column = all_.keys_ascending && v.key_horizontal && v.linear;
    long column = std::numeric_limits<long>::min();
    int current_style = -1;
    Placed at;
    for (std::size_t i = first; i < end; ++i) {
        const Mark& m = all_.marks[i];
        if (!place(v, m, at)) continue;
        if (by_column && at.column != column) {
            column = at.column;
            room_.start_group();
        }
        if (!text_painter) {
            // first_time records the place even if the text is then turned away, so later marks
            // there skip the box tests; blocked rejects most overlaps from the bitmap before take
            // checks exactly.
            if (room_.first_time(at.where) && !room_.blocked(at.box) && room_.take(at.box)) {
                const int id = glyphs(m, v.dpr);
                draw_picture(glyphs_[std::size_t(id)], v.dpr);
                shown_.push_back({at.corner, id});
            }
            continue;
        }
        // PDF and printing: real text, drawn as it is chosen.
        if (!room_.first_time(at.where)) continue;
        const Style& s = styles_[std::size_t(m.style)];
        if (m.style != current_style) {
            text_painter->setFont(s.font);
            text_painter->setPen(s.colour);
            current_style = m.style;
        }
        const QString& text = all_.texts[m.text];
        // Vector text is measured anew and placed unrounded, with no picture border.
        const QFontMetricsF fm(s.font);
        const double w = fm.horizontalAdvance(text);
        double x = at.x;
        if (s.align & Qt::AlignRight) x -= w;
        else if (s.align & Qt::AlignHCenter) x -= w / 2;
        if (!room_.take(TakenBox::of(x, at.y - s.ascent, w, fm.height()))) continue;
        text_painter->drawText(QPointF(x, at.y), text);
    }
}

}  // namespace corvane::chart
