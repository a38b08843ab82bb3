/*
 * Draws a framed legend of line swatches centred below the plot's axis rect, and keeps the axis
 * rect's margins a fixed share of the plot's size. set stores the entries; layout measures columns
 * and rows from the font; box places the frame under the bottom axis's labels; draw paints from
 * both, and both are recomputed on each draw. ShareMargins turns off automatic margins and
 * reapplies its fractions whenever the plot is resized.
 */
#include "common/swatch_legend.h"

#include <algorithm>
#include <cmath>

namespace corvane::chart {

SwatchLegend::SwatchLegend(QCustomPlot* plot, const QString& layer) : QCPLayerable(plot, layer) {}

void SwatchLegend::set(const QString& title, std::vector<SwatchEntry> entries, int columns, const QFont& font) {
    title_ = title;
    entries_ = std::move(entries);
    // A column count below 1 is taken as 1, so layout always has a column while there are entries.
    columns_ = std::max(1, columns);
    font_ = font;
}

void SwatchLegend::clear() {
    title_.clear();
    entries_.clear();
}

void SwatchLegend::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, true, QCP::aeOther);
}

// Clips to the whole viewport, not the axis rect, because the legend sits below the axis rect in
// the margin.
QRect SwatchLegend::clipRect() const { return mParentPlot ? mParentPlot->viewport() : QRect(); }

SwatchLegend::Layout SwatchLegend::layout() const {
    const QFontMetricsF fm(font_);
    Layout l;
    l.swatch = 2.2 * fm.height();
    l.gap = 0.5 * fm.height();
    l.row_height = 1.3 * fm.height();
    l.title_height = title_.isEmpty() ? 0 : 1.4 * fm.height();
    // Never more columns than entries: three entries with five columns give three, each as wide as
    // its widest swatch, gap and text.
    l.column_widths.assign(std::size_t(std::min<int>(columns_, int(entries_.size()))), 0.0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        double& w = l.column_widths[i % l.column_widths.size()];
        w = std::max(w, l.swatch + l.gap + fm.horizontalAdvance(entries_[i].text));
    }
    return l;
}

double SwatchLegend::axis_reach(const QCPAxis* axis) {
    double reach = axis->offset() + std::max(0, axis->tickLengthOut());
    if (axis->tickLabels()) {
        // A label's height once turned: its width times |sin| plus its height times |cos|.
        const QFontMetricsF fm(axis->tickLabelFont());
        // At a 90 degree rotation sin is 1 and cos is 0, so a label's height is its text width.
        const double turn = axis->tickLabelRotation() * M_PI / 180.0;
        double tallest = 0;
        for (const QString& text : axis->tickVectorLabels())
            tallest = std::max(tallest, fm.horizontalAdvance(text) * std::abs(std::sin(turn)) +
                                            fm.height() * std::abs(std::cos(turn)));
        reach += axis->tickLabelPadding() + tallest;
    }
    if (!axis->label().isEmpty()) {
        const QFontMetricsF fm(axis->labelFont());
        reach += axis->labelPadding() + fm.height() * double(axis->label().count(QLatin1Char('\n')) + 1);
    }
    return reach;
}

QRectF SwatchLegend::box() const {
    if (entries_.empty() || !mParentPlot) return {};
    const QRect r = mParentPlot->axisRect()->rect();
    const Layout l = layout();
    double width = 0;
    // Each column takes its width plus a gap on either side; one more gap is added after the title
    // width is compared.
    for (double w : l.column_widths) width += w + 2 * l.gap;
    const QFontMetricsF fm(font_);
    width = std::max(width, fm.horizontalAdvance(title_) + 2 * l.gap) + l.gap;
    // Rows round up: 7 entries in 3 columns need 3 rows.
    const std::size_t rows = (entries_.size() + l.column_widths.size() - 1) / l.column_widths.size();
    const double height = l.title_height + double(rows) * l.row_height + 2 * l.gap;
    // offset_share_ gives a gap below the axis rect as a share of its height; a visible bottom
    // axis pushes the frame further down, past its ticks, tick labels and label.
    double top = r.bottom() + offset_share_ * r.height();
    if (const QCPAxis* bottom = mParentPlot->axisRect()->axis(QCPAxis::atBottom); bottom && bottom->visible())
        top = std::max(top, r.bottom() + axis_reach(bottom) + l.gap);
    return QRectF(r.center().x() - width / 2, top, width, height);
}

void SwatchLegend::draw(QCPPainter* painter) {
    const QRectF frame = box();
    if (frame.isEmpty()) return;
    const Layout l = layout();
    painter->setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1));
    painter->setBrush(QColor(255, 255, 255, 220));
    painter->drawRoundedRect(frame, 3, 3);
    painter->setFont(font_);
    painter->setPen(Qt::black);
    double y = frame.top() + l.gap;
    if (!title_.isEmpty()) {
        painter->drawText(QRectF(frame.left(), y, frame.width(), l.title_height), Qt::AlignCenter, title_);
        y += l.title_height;
    }
    const std::size_t cols = l.column_widths.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const SwatchEntry& e = entries_[i];
        double x = frame.left() + l.gap;
        // Entry i sits in column i % cols, after the earlier columns' widths and gaps, and in row
        // i / cols under the title.
        for (std::size_t c = 0; c < i % cols; ++c) x += l.column_widths[c] + 2 * l.gap;
        const double row_top = y + double(i / cols) * l.row_height;
        const double mid = row_top + l.row_height / 2;
        QPen pen(e.colour, e.line_width, e.pen, Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(QPointF(x, mid), QPointF(x + l.swatch, mid));
        // The marker is a diameter; a positive one adds a filled dot centred on the swatch line.
        if (e.marker > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(e.colour);
            painter->drawEllipse(QPointF(x + l.swatch / 2, mid), e.marker / 2, e.marker / 2);
        }
        painter->setPen(Qt::black);
        painter->drawText(QRectF(x + l.swatch + l.gap, row_top, l.column_widths[i % cols], l.row_height),
                          Qt::AlignLeft | Qt::AlignVCenter, e.text);
    }
}

ShareMargins::ShareMargins(QCustomPlot* plot, double left, double right, double top, double bottom)
    : QObject(plot), plot_(plot), left_(left), right_(right), top_(top), bottom_(bottom) {
    // Automatic margins would be recomputed from the axes and override these fixed ones.
    plot_->axisRect()->setAutoMargins(QCP::msNone);
    plot_->installEventFilter(this);
    apply();
}

void ShareMargins::apply() {
    const double w = plot_->width(), h = plot_->height();
    plot_->axisRect()->setMargins(QMargins(int(std::lround(left_ * w)), int(std::lround(top_ * h)),
                                           int(std::lround(right_ * w)), int(std::lround(bottom_ * h))));
}

bool ShareMargins::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Resize) apply();
    // The base filter returns false, so the plot still gets the resize; this filter only reacts to
    // it.
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane::chart
