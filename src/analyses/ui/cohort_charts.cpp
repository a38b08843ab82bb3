/*
 * Turns a CohortResult and its yearly rows into chart data: slice lists (label, value, colour,
 * text) for the sex pie and the PDD variability pie, and a stacked-bar chart of the yearly
 * caseload drawn straight into a ChartView. The pie functions only build data for a pie widget to
 * show. draw_yearly_chart clears and redraws the whole plot, and can be called again on the same
 * view: it reuses the title and legend rows it added the first time instead of stacking new ones.
 */
#include "analyses/ui/cohort_charts.h"

#include <algorithm>

#include "analyses/cohort_figures.h"
#include "common/stacked_bars.h"
#include "common/theme.h"
#include "data/value_text.h"

namespace corvane {

// Each slice's text needs the total of all counts, so the counts are summed first. Colours go by
// position (i % 2), so a third slice would take the first slice's colour again.
std::vector<chart::PieSlice> sex_pie_slices(const CohortResult& r) {
    const auto slices = sex_slices(r);
    long long total = 0;
    for (const auto& s : slices) total += s.count;
    std::vector<chart::PieSlice> out;
    for (std::size_t i = 0; i < slices.size(); ++i)
        out.push_back({QString::fromStdString(slices[i].sex), double(slices[i].count), QColor(kSexColours[i % 2]),
                       QString::fromStdString(sex_slice_text(slices[i].count, total))});
    return out;
}

std::vector<chart::PieSlice> pdd_pie_slices(const CohortResult& r) {
    std::vector<chart::PieSlice> out;
    // The has_pdd_pie check comes before frequenza_pddvar_percent is dereferenced, so a result
    // without that data yields no slices.
    if (!has_pdd_pie(r)) return out;
    const std::size_t n = std::size(kSet3Colours);
    for (std::size_t i = 0; i < r.frequenza_pddvar_percent->size(); ++i) {
        const PddVarShare& s = (*r.frequenza_pddvar_percent)[i];
        // The share is shown with one decimal and a percent sign; for example, 33.333 gives
        // "33.3%".
        out.push_back({QStringLiteral("var=%1").arg(s.PDDvar), s.percent, QColor(kSet3Colours[i % n]),
                       QString::fromStdString(fixed(s.percent, 1)) + QLatin1Char('%')});
    }
    return out;
}

void draw_yearly_chart(chart::ChartView& view, const std::vector<YearRow>& rows) {
    QCPLayoutGrid* layout = view.plot()->plotLayout();
    // The legend row below lists the bars about to go.
    if (layout->rowCount() > 1)
        if (auto* legend = qobject_cast<QCPLegend*>(layout->element(1, 0))) legend->clearItems();
    view.clear();
    QVector<double> keys, prevalent, incident, totals;
    QStringList years, texts;
    // Keys are the row positions 0..n-1 and the year is only the category label, so rows for 2019
    // and 2021 get keys 0 and 1 with no gap between them.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys << double(i);
        prevalent << double(rows[i].Prevalenti);
        incident << double(rows[i].Incidenti);
        totals << double(rows[i].Totali);
        years << QString::number(rows[i].anno);
        texts << QString::number(rows[i].Totali);
    }
    view.set_category_axis(view.x_axis(), years, view.font().pointSizeF(), 0);
    view.x_axis()->grid()->setVisible(false);
    view.set_axis_title(view.y_axis(), QStringLiteral("Conteggio Code"));
    const auto bars = chart::add_stacked_bars(
        view, keys,
        {{QStringLiteral("Prevalenti"), prevalent, QColor(kPrevalentColour)},
         {QStringLiteral("Incidenti"), incident, QColor(kIncidentColour)}},
        0.8);
    double highest = 0;
    for (double t : totals) highest = std::max(highest, t);
    // Five percent of headroom leaves room for the total labels above the bars; a highest total of
    // 200 gives 0..210. With no rows or all zero totals the range falls back to 0..1 rather than
    // an empty one.
    view.y_axis()->setRange(0, highest > 0 ? highest * 1.05 : 1);
    chart::add_bar_totals(view, keys, totals, texts, 8);
    // On a redraw, row 0 already holds the title element, so the title is added only on the first
    // call.
    if (!qobject_cast<QCPTextElement*>(layout->element(0, 0))) {
        layout->insertRow(0);
        QFont f = view.font();
        f.setPointSizeF(12);
        auto* title = new QCPTextElement(view.plot(), QStringLiteral("Casistica Annuale (Incidenti + Prevalenti = Totali)"), f);
        title->setTextColor(view.x_axis()->labelColor());
        layout->addElement(0, 0, title);
    }
    // The legend stands in a row of its own under the title, never over a bar.
    auto* legend = qobject_cast<QCPLegend*>(layout->element(1, 0));
    if (!legend) {
        layout->insertRow(1);
        legend = new QCPLegend;
        layout->addElement(1, 0, legend);
        // The tiny stretch factor keeps the legend row near its minimum height and leaves the
        // space to the plot row.
        layout->setRowStretchFactor(1, 0.001);
        legend->setLayer(QStringLiteral("legend"));
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setFont(sized_font(view.font(), 9));
        legend->setTextColor(view.x_axis()->labelColor());
        legend->setBrush(Qt::NoBrush);
        legend->setBorderPen(Qt::NoPen);
    }
    legend->clearItems();
    // After this step the legend lists only the two bar series of this draw.
    for (QCPBars* b : bars) b->addToLegend(legend);
    view.finish();
}

}  // namespace corvane
