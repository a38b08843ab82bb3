/*
 * draw_adherence rebuilds the whole chart on a ChartView. It draws PDC bars, three dash-dot
 * population means, the persistence graph on the right axis, two legends and an optional
 * highlight. It returns handles to these parts. The view is cleared first and finish is called on
 * every path. Patients are placed at x = 0 to n-1 in chart_order, so a highlight index is a chart
 * position, not a row of result_df.
 */
#include "analyses/ui/adherence_chart.h"

#include <algorithm>

namespace corvane {

namespace {

const QColor kBarBlue(0x34, 0x98, 0xdb);
const QColor kPersistenceRed(0xe7, 0x4c, 0x3c);

// Left ticks at 0.0, 0.1 ... 1.0 while the axis reaches 1.2.
QSharedPointer<QCPAxisTickerText> ratio_ticker() {
    QSharedPointer<QCPAxisTickerText> t(new QCPAxisTickerText);
    // Eleven labelled ticks with one decimal. Sub-ticks are turned off so only these show.
    for (int i = 0; i <= 10; ++i) t->addTick(i / 10.0, QString::number(i / 10.0, 'f', 1));
    t->setSubTickCount(0);
    return t;
}

}  // namespace

AdherenceChart draw_adherence(chart::ChartView& view, const Adherence* a, const AdherenceMeans& means,
                              std::optional<std::size_t> highlight) {
    AdherenceChart parts;
    view.clear();
    if (!a || a->result_df.empty()) {
        view.finish();
        return parts;
    }
    // Each chart_order entry indexes result_df. Its position in chart_order becomes the x value.
    const std::size_t n = a->chart_order.size();
    QVector<double> xs, pdc, pers;
    QStringList codes;
    for (std::size_t i = 0; i < n; ++i) {
        const AdherencePatient& p = a->result_df[a->chart_order[i]];
        xs << double(i);
        pdc << p.pdc;
        pers << p.pers;
        codes << QString::fromStdString(p.code);
    }

    // One category per patient: vertical codes in font 8 beyond ten patients.
    const bool many = n > std::size_t(kAdherenceRotateAbove);
    // Beyond ten patients the tick font drops to 8 points. The same size is passed to the
    // highlight.
    const double tick_pt = many ? 8.0 : view.font().pointSizeF();
    view.set_category_axis(view.x_axis(), codes, tick_pt, many ? -90 : 0);
    view.set_axis_title(view.x_axis(), QStringLiteral("Pazienti (ordinati per persistenza crescente)"));

    QCPAxis* left = view.y_axis();
    left->setTicker(ratio_ticker());
    left->setRange(0, 1.2);
    view.set_axis_title(left, QStringLiteral("Valori ADH"), 10, kBarBlue, true);
    QColor grid = left->grid()->pen().color();
    grid.setAlphaF(0.5f);
    left->grid()->setPen(QPen(grid, 0.8, Qt::SolidLine));
    view.x_axis()->grid()->setVisible(false);

    QColor bar_colour = kBarBlue;
    bar_colour.setAlphaF(0.6f);
    auto* bars = new QCPBars(view.x_axis(), left);
    bars->setName(QStringLiteral("PDC (Singolo Paziente)"));
    // The x values rise from 0, so the data are passed as already sorted.
    bars->setData(xs, pdc, true);
    bars->setWidth(0.6);
    bars->setPen(Qt::NoPen);
    bars->setBrush(bar_colour);
    bars->setSelectable(QCP::stNone);
    parts.bars = bars;

    // Mean lines far beyond the patients on both sides, so that panning never reaches the ends.
    const double reach = 1e6 + double(n);
    const struct {
        double value;
        QColor colour;
        const char* name;
    } lines[] = {{means.mpr, QColor(0xff, 0xa5, 0x00), "Media Pop. MPR"},
                 {means.pdc, QColor(0x00, 0x80, 0x00), "Media Pop. PDC"},
                 {means.pdcc, QColor(0x80, 0x00, 0x80), "Media Pop. PDCc"}};
    // Added in the order MPR, PDC, PDCc, which the left legend relies on through indexes 0 to 2.
    for (const auto& l : lines)
        parts.mean_lines << view.add_line({-reach, reach}, {l.value, l.value}, QPen(l.colour, 1.5, Qt::DashDotLine),
                                          QString::fromUtf8(l.name), left);

    view.show_right_axis(true);
    QCPAxis* right = view.y2_axis();
    right->setTickLabelColor(kPersistenceRed);
    parts.persistence = view.add_line(xs, pers, QPen(kPersistenceRed, 2), QStringLiteral("Persistenza (gg)"), right);
    parts.persistence->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kPersistenceRed, kPersistenceRed, 6));
    bool found = false;
    const QCPRange r = parts.persistence->getValueRange(found);
    // Without any persistence value, the right axis keeps its range.
    if (found) {
        // 5 % of the span, never under 1. Example: 100 to 300 gives 90 to 310; all values at 50
        // give 49 to 51.
        const double pad = std::max(1.0, 0.05 * (r.upper - r.lower));
        right->setRange(r.lower - pad, r.upper + pad);
    }

    parts.left_legend = view.add_legend({bars, parts.mean_lines[0], parts.mean_lines[1], parts.mean_lines[2]},
                                        Qt::AlignLeft | Qt::AlignTop, 9);
    parts.right_legend = view.add_legend({parts.persistence}, Qt::AlignRight | Qt::AlignTop, 9);

    // A little room above the plot area, so that the top tick labels are not cut; the highlight
    // makes room of its own for its arrow.
    view.plot()->axisRect()->setMinimumMargins(QMargins(0, 12, 0, 0));
    // An index beyond the patients is ignored.
    if (highlight && *highlight < n) {
        try {
            view.set_highlight(int(*highlight), tick_pt);
        } catch (...) {
            // the chart stands without the highlight
        }
    }
    view.finish();
    return parts;
}

}  // namespace corvane
