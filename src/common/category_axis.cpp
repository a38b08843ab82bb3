#include "common/category_axis.h"

#include <algorithm>
#include <cmath>

namespace corvane::chart {

CategoryTicker::CategoryTicker(QCPAxis* axis, QStringList labels) : axis_(axis), labels_(std::move(labels)) {}

QString CategoryTicker::label(double coord) const {
    const long long i = std::llround(coord);
    return i >= 0 && i < labels_.size() ? labels_[qsizetype(i)] : QString();
}

void CategoryTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                              QVector<double>* subTicks, QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks) subTicks->clear();
    if (tickLabels) tickLabels->clear();
    const double n = double(labels_.size());
    const long long first = std::max(0LL, static_cast<long long>(std::ceil(std::max(range.lower, -1.0))));
    const long long last = std::min(static_cast<long long>(n) - 1, static_cast<long long>(std::floor(std::min(range.upper, n))));
    if (last < first) return;

    long long step = 1;
    if (axis_ && axis_->axisRect()) {
        const bool vertical = axis_->orientation() == Qt::Vertical;
        const double rotation = std::fmod(std::abs(axis_->tickLabelRotation()), 180.0);
        const bool height_counts = (rotation > 45 && rotation < 135) != vertical;  // the label height lies along the axis
        if (label_extent_ < 0 || extent_font_ != axis_->tickLabelFont() || extent_rotation_ != rotation) {
            const QFontMetrics fm(axis_->tickLabelFont());
            double widest = 0;
            if (!height_counts) {
                // Labels along the axis: their width counts. Sample to keep this cheap.
                const qsizetype stride = std::max<qsizetype>(1, labels_.size() / 2000);
                for (qsizetype i = 0; i < labels_.size(); i += stride) widest = std::max<double>(widest, fm.horizontalAdvance(labels_.at(i)));
            }
            label_extent_ = (height_counts ? fm.height() : widest) + 2;
            extent_font_ = axis_->tickLabelFont();
            extent_rotation_ = rotation;
        }
        const double length = vertical ? axis_->axisRect()->height() : axis_->axisRect()->width();
        const double span = std::max(range.size(), 1e-9);
        const double px_per_item = length / span;
        if (px_per_item > 0 && label_extent_ > px_per_item) step = static_cast<long long>(std::ceil(label_extent_ / px_per_item));
    }
    last_step_ = int(std::min<long long>(step, 1 << 30));
    // The hidden position keeps its tick even between two labelled ones, and labels so close
    // to it that they would run into the label drawn there are left out.
    const bool hidden_in_view = hidden_ >= first && hidden_ <= last;
    bool hidden_done = !hidden_in_view;
    const auto put = [&](long long i, bool labelled) {
        ticks.append(double(i));
        // Read with at(): the labels are shared with the chart's codes, and a non-const [] would
        // copy them all (80,000 of them after a big load).
        if (tickLabels) tickLabels->append(labelled ? labels_.at(qsizetype(i)) : QString());
    };
    for (long long i = (first + step - 1) / step * step; i <= last; i += step) {
        if (!hidden_done && hidden_ <= i) {
            if (hidden_ < i) put(hidden_, false);
            hidden_done = true;
        }
        const bool crowded = hidden_in_view && (i == hidden_ || (step > 1 && std::abs(i - hidden_) < step));
        put(i, !crowded);
    }
    if (!hidden_done) put(hidden_, false);
}

QSharedPointer<CategoryTicker> set_category_axis(QCPAxis* axis, const QStringList& labels, double font_pt,
                                                 double rotation) {
    QSharedPointer<CategoryTicker> t(new CategoryTicker(axis, labels));
    axis->setTicker(t);
    QFont f = axis->tickLabelFont();
    f.setPointSizeF(font_pt);
    axis->setTickLabelFont(f);
    axis->setSelectedTickLabelFont(f);
    axis->setTickLabelRotation(rotation);
    axis->setSubTicks(false);
    // Labels are texts: without "b" the axis would draw a code such as "a878e870" as a power of ten.
    axis->setNumberFormat(QStringLiteral("g"));
    axis->setRange(-0.5, std::max<double>(labels.size(), 1) - 0.5);
    return t;
}

}  // namespace corvane::chart
