#include "analyses/timeline_figure.h"

#include <set>

#include "analyses/enrollment_model.h"
#include "common/spread_palette.h"
#include "data/dates.h"

namespace corvane {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString dd_mm_yyyy(std::int64_t ms) { return qs(format_dd_mm_yyyy(ms, '-')); }

struct LegendName {
    QString name, group;
};

LegendName legend_of(const Timeline& t, const TreatmentPeriod& p, const DrugLabels& labels) {
    if (!t.by_pdd) return {qs(display_label(p.drug, labels)), qs(p.drug)};
    if (!p.pdd) return {QStringLiteral("PDD: N/D"), QStringLiteral("N/D")};
    const QString value = qs(pdd_text(p.pdd));
    return {QStringLiteral("PDD: ") + value, value};
}

}  // namespace

html::Figure timeline_figure(const Timeline& t, const DrugLabels& labels) {
    html::Figure fig;
    std::set<QString> shown_groups;
    QStringList codes;
    QJsonArray positions, firsts;
    const QString hover = QString::fromUtf8(kTimelineBarHover);
    for (std::size_t i = 0; i < t.patients.size(); ++i) {
        const PatientTimeline& pt = t.patients[i];
        const QString code = qs(pt.code);
        codes << code;
        positions.append(double(i));
        firsts.append(pt.first_dos ? QJsonValue(html::date_value(*pt.first_dos)) : QJsonValue());
        for (const ElementaryInterval& iv : pt.intervals) {
            const QJsonValue t1 = html::date_value(iv.t1), t2 = html::date_value(iv.t2);
            const QString days = QStringLiteral("%1 gg").arg(whole_days(iv.t1, iv.t2) + 1);
            for (const PlacedLine& line : place_interval(iv, double(i), &export_slot)) {
                if (!line.period) {
                    fig.add(html::Trace::scatter("lines")
                                .x({line.x, line.x})
                                .y({t1, t2})
                                .line("gray", 1, "dash")
                                .showlegend(false)
                                .no_hover());
                    continue;
                }
                const TreatmentPeriod& p = pt.periods[*line.period];
                const LegendName legend = legend_of(t, p, labels);
                const bool first_of_group = shown_groups.insert(legend.group).second;
                QJsonArray rows;
                rows.append(QJsonArray{code, qs(t.drug_text(p, labels)), dd_mm_yyyy(p.start), dd_mm_yyyy(p.end),
                                       p.is_auto ? QStringLiteral("Sì") : QStringLiteral("No"), days});
                fig.add(html::Trace::bar()
                            .x({line.x})
                            .y({html::duration_value(iv.t1, iv.t2)})
                            .base({t1})
                            .width(line.width)
                            .colour(qs(rgb_hex(t.colour_of(p))))
                            .name(legend.name)
                            .legendgroup(legend.group)
                            .showlegend(first_of_group)
                            .customdata(rows)
                            .hovertemplate(hover));
            }
        }
    }
    fig.add(html::Trace::scatter("lines+markers")
                .name(QStringLiteral("Curva Arruolamento"))
                .x(positions)
                .y(firsts)
                .line("red", 2, "dot")
                .marker("red", {}, 4));

    fig.title(QStringLiteral("Timeline Interattiva dei Trattamenti"));
    fig.set("xaxis.title.text", QStringLiteral("Codice Paziente"));
    fig.category_ticks("xaxis", codes, -90);
    fig.date_axis("yaxis", QStringLiteral("Data (Timeline)"));
    fig.set("hovermode", QStringLiteral("closest"));
    // Bars stand where their x says: side-by-side places are computed, not left to plotly's
    // grouping of traces.
    fig.set("barmode", QStringLiteral("overlay"));
    fig.set("height", 900);
    fig.set("legend.orientation", QStringLiteral("h"));
    fig.set("legend.y", -0.2);
    return fig;
}

}  // namespace corvane
