/*
 * Paints a pie from the slices set on the widget, with slice_angles giving each slice an angle in
 * proportion to its share of the sum of non-negative values, laid counter-clockwise from the start
 * angle. paintEvent sizes the pie to leave room for the title and the outside labels. It then
 * draws each slice's wedge, its inner text and its outer label.
 */
#include "common/pie_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace corvane::chart {

PieChart::PieChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 200);
    // Opaque painting is declared because paintEvent fills the whole rectangle with white before
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PieChart::set_title(const QString& title) {
    title_ = title;
    update();
}

void PieChart::set_slices(std::vector<PieSlice> slices, double start_degrees) {
    slices_ = std::move(slices);
    start_ = start_degrees;
    update();
}

std::pair<double, double> PieChart::slice_angles(std::size_t i) const {
    double total = 0;
    // Negative values count as zero, both in the total and in each span.
    for (const auto& s : slices_) total += std::max(0.0, s.value);
    double at = start_;
    for (std::size_t k = 0; k < slices_.size(); ++k) {
        // For example, values 1 and 3 from 90 give a total of 4: slice 0 spans 90 degrees from 90
        // and slice 1 spans 270 from 180. A zero total makes every span 0.
        const double span = total > 0 ? 360.0 * std::max(0.0, slices_[k].value) / total : 0.0;
        if (k == i) return {at, span};
        at += span;
    }
    // An index past the end returns where the last slice ended, with no span.
    return {at, 0};
}

void PieChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    QFont title_font = font();
    title_font.setPointSizeF(12);
    const QFontMetricsF tm(title_font);
    const double title_h = title_.isEmpty() ? 0 : tm.height() + 6;
    if (!title_.isEmpty()) {
        p.setFont(title_font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 4, width(), tm.height()), Qt::AlignHCenter | Qt::AlignTop, title_);
    }
    QFont label_font = font();
    label_font.setPointSizeF(9);
    const QFontMetricsF lm(label_font);
    // Room around the pie for the labels outside it.
    const double room = lm.height() * 2.2;
    // The radius is half the smaller of two lengths: the width less room and a six-character label
    // allowance on each side, and the height less the title and room above and below. It never
    // drops below 10 pixels.
    const double radius = std::max(10.0, std::min(width() - 2 * (room + lm.horizontalAdvance("XXXXXX")),
                                                  height() - title_h - 2 * room) / 2.0);
    const QPointF centre(width() / 2.0, title_h + (height() - title_h) / 2.0);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    p.setFont(label_font);
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const auto [from, span] = slice_angles(i);
        // A slice with no span is skipped together with its text and label.
        if (span <= 0) continue;
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(slices_[i].colour);
        // Qt's angles are counter-clockwise from three o'clock in sixteenths of a degree.
        if (span >= 359.999) p.drawEllipse(box);  // a whole pie has no edge from the centre
        else p.drawPie(box, int(std::lround(from * 16)), int(std::lround(span * 16)));
        const double mid = (from + span / 2) * std::numbers::pi / 180.0;
        // The sine is negated because screen y grows downward while the angles run
        // counter-clockwise.
        const QPointF dir(std::cos(mid), -std::sin(mid));
        p.setPen(Qt::black);
        // The text inside at 60 % of the radius, the label outside at 110 %.
        const QPointF inner = centre + dir * radius * 0.6;
        const QRectF inner_box(inner.x() - 60, inner.y() - 30, 120, 60);
        p.drawText(inner_box, Qt::AlignCenter, slices_[i].text);
        const QPointF outer = centre + dir * radius * 1.1;
        const double w = lm.horizontalAdvance(slices_[i].label) + 4;
        const double h = lm.height();
        // The label box is anchored by direction: pointing left it ends at the anchor point,
        // pointing right it starts there, and near vertical (|x| at most 0.1) it is centred; the
        // same rule applies in y.
        QRectF label_box(outer.x() - (dir.x() < -0.1 ? w : dir.x() > 0.1 ? 0 : w / 2),
                         outer.y() - (dir.y() < -0.1 ? h : dir.y() > 0.1 ? 0 : h / 2), w, h);
        p.drawText(label_box, Qt::AlignCenter, slices_[i].label);
    }
}

}  // namespace corvane::chart
