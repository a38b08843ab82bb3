/*
 * Builds one QCPBars per series on the view's axes, chained so each stacks on the one before, then
 * writes centred totals above the stacks and grows the value axis to fit them.
 */
#include "common/stacked_bars.h"

#include <algorithm>

#include "common/chart_view.h"

namespace corvane::chart {

QList<QCPBars*> add_stacked_bars(ChartView& view, const QVector<double>& keys, const QList<BarSeries>& series,
                                 double width) {
    QList<QCPBars*> bars;
    QCPBars* below = nullptr;
    for (const BarSeries& s : series) {
        auto* b = new QCPBars(view.x_axis(), view.y_axis());
        b->setName(s.name);
        b->setData(keys, s.values, true);
        b->setWidth(width);
        b->setPen(QPen(s.colour.darker(115), 0.8));
        b->setBrush(s.colour);
        b->setSelectable(QCP::stNone);
        // moveAbove makes this series' bars start where the previous series' bars end, which keeps
        // the first series at the bottom.
        if (below) b->moveAbove(below);
        below = b;
        bars.append(b);
    }
    return bars;
}

void add_bar_totals(ChartView& view, const QVector<double>& keys, const QVector<double>& tops, const QStringList& texts,
                    double font_pt) {
    TextMarks* marks = view.text_marks(view.y_axis());
    QFont f = view.font();
    f.setPointSizeF(font_pt);
    const int style = marks->style(f, Qt::black, Qt::AlignHCenter);
    double highest = 0;
    for (double t : tops) highest = std::max(highest, t);
    // Resting on the bar: the baseline a hair above its top.
    const double lift = 0.01 * (highest > 0 ? highest : 1);
    // The shortest of the three lists sets how many totals are written.
    for (int i = 0; i < keys.size() && i < tops.size() && i < texts.size(); ++i)
        marks->add(style, keys[i], tops[i] + lift, texts[i]);
    // A tenth more room above the highest stack for its text.
    if (view.y_axis()->range().upper < highest * 1.1) view.y_axis()->setRangeUpper(highest > 0 ? highest * 1.1 : 1);
}

}  // namespace corvane::chart
