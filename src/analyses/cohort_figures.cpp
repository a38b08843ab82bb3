/*
 * Builds the cohort's two html::Figure charts from CohortResult tables: stacked yearly bars
 * labelled with their totals, and up to two pies placed in a two-panel layout. has_sex_pie and
 * has_pdd_pie decide which pies are drawn.
 */
#include "analyses/cohort_figures.h"

#include "common/html_pies.h"

namespace corvane {

// Stacking Prevalenti on Incidenti makes each bar reach Totali, since yearly sets Prevalenti =
// Totali − Incidenti, so the label sits on top of the stack, anchored at its bottom and shifted 5
// up; years with no patients get no label. Linear ticks every 1 show each year.
html::Figure yearly_figure(const std::vector<YearRow>& rows) {
    std::vector<double> years, prevalent, incident;
    for (const auto& y : rows) {
        years.push_back(y.anno);
        prevalent.push_back(double(y.Prevalenti));
        incident.push_back(double(y.Incidenti));
    }
    html::Figure fig;
    fig.add(html::Trace::bar().name(QStringLiteral("Prevalenti")).x(html::numbers(years)).y(html::numbers(prevalent)).colour(kPrevalentColour));
    fig.add(html::Trace::bar().name(QStringLiteral("Incidenti")).x(html::numbers(years)).y(html::numbers(incident)).colour(kIncidentColour));
    for (const auto& y : rows)
        if (y.Totali > 0)
            fig.annotate(html::Annotation::at(y.anno, double(y.Totali), QString::number(y.Totali))
                             .anchor("center", "bottom")
                             .arrow(false)
                             .shift(0, 5)
                             .font("black", 12));
    fig.set("barmode", QStringLiteral("stack"));
    fig.title(QStringLiteral("Casistica Annuale (Prevalenti + Incidenti)"));
    fig.set("xaxis.title.text", QStringLiteral("Anno"));
    fig.set("xaxis.type", QStringLiteral("linear"));
    fig.set("xaxis.tickmode", QStringLiteral("linear"));
    fig.set("xaxis.dtick", 1);
    fig.set("yaxis.title.text", QStringLiteral("Conteggio Code"));
    fig.height(600);
    return fig;
}

bool has_sex_pie(const CohortResult& r) { return !sex_slices(r).empty(); }

// An absent share table, an empty one, or shares summing to 0 all give no pie.
bool has_pdd_pie(const CohortResult& r) {
    double sum = 0;
    if (r.frequenza_pddvar_percent)
        for (const auto& s : *r.frequenza_pddvar_percent) sum += s.percent;
    return sum > 0;
}

// Slices arrive largest first, so the colours alternate starting from the largest; each pie keeps
// its panel (0 of 2 for sex, 1 of 2 for PDD), and both titles are set even when a pie is missing.
html::Figure distribution_figure(const CohortResult& r) {
    html::Figure fig;
    if (has_sex_pie(r)) {
        QStringList labels;
        std::vector<double> values;
        QJsonArray colours;
        const auto slices = sex_slices(r);
        for (std::size_t i = 0; i < slices.size(); ++i) {
            labels << QString::fromStdString(slices[i].sex);
            values.push_back(double(slices[i].count));
            colours.append(QString::fromLatin1(kSexColours[i % 2]));
        }
        auto pie = html::Trace::pie().name(QStringLiteral("Sesso")).labels(html::texts(labels)).values(html::numbers(values));
        pie.set("marker.colors", colours);
        fig.add(html::in_pie_panel(pie, 0, 2));
    }
    if (has_pdd_pie(r)) {
        QStringList labels;
        std::vector<double> values;
        for (const auto& s : *r.frequenza_pddvar_percent) {
            labels << QStringLiteral("var=%1").arg(s.PDDvar);
            values.push_back(s.percent);
        }
        auto pie = html::Trace::pie().name(QStringLiteral("PDD Var")).labels(html::texts(labels)).values(html::numbers(values));
        fig.add(html::in_pie_panel(pie, 1, 2));
    }
    html::pie_panel_titles(fig, {QStringLiteral("Distribuzione Sesso"), QStringLiteral("Variabilità PDD")});
    fig.title(QStringLiteral("Analisi Distribuzione (Sesso e PDD)"));
    fig.height(500);
    return fig;
}

}  // namespace corvane
