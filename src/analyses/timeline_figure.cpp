/*
 * Turns a Timeline into a plotly-style figure. It walks the patients in chart order, with patient
 * i standing at category position i. For each elementary interval, place_interval gives the lines
 * to draw: lines with no period become gap lines, and the others add one bar to the columns of
 * their legend group. Groups are kept in order of first appearance. The figure then gets the gap
 * lines, one bar trace per group, the enrollment curve, and the axis and layout settings.
 */
#include "analyses/timeline_figure.h"

#include <map>

#include "analyses/enrollment_model.h"
#include "common/html_lines.h"
#include "common/spread_palette.h"
#include "data/dates.h"

namespace corvane {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

struct LegendName {
    QString name, group;
};

// Without PDD colouring, the legend shows the display label and groups by the raw drug ID. With
// it, the group is the dose text, or "N/D" for a missing dose, so all bars of one dose share one
// legend entry.
LegendName legend_of(const Timeline& t, const TreatmentPeriod& p, const DrugLabels& labels) {
    if (!t.by_pdd) return {qs(display_label(p.drug, labels)), qs(p.drug)};
    if (!p.pdd) return {QStringLiteral("PDD: N/D"), QStringLiteral("N/D")};
    const QString value = qs(pdd_text(p.pdd));
    return {QStringLiteral("PDD: ") + value, value};
}

// The bars of one legend group: one trace, a value per bar.
struct GroupBars {
    LegendName legend;
    html::Column x = html::Column::texts(), length = html::Column::numbers(), base = html::Column::dates(),
                 width = html::Column::numbers(), offset = html::Column::numbers(), colour = html::Column::texts(),
                 rows = html::Column::rows({html::Column::texts(), html::Column::texts(), html::Column::day_texts(),
                                            html::Column::day_texts(), html::Column::texts(), html::Column::texts()});
};

}  // namespace

html::Figure timeline_figure(const Timeline& t, const DrugLabels& labels) {
    html::Figure fig;
    QStringList codes;
    codes.reserve(qsizetype(t.patients.size()));
    for (const PatientTimeline& pt : t.patients) codes << qs(pt.code);
    // codes[i] is read below as patient i's category, so this list must keep one entry per
    // patient, in patient order.
    codes = html::distinct_categories(codes);

    // One trace per legend group and one for every gap line: a trace per bar made big pages
    // take minutes to draw. Bars stand beside their patient's place by their offset. The bars,
    // gap lines and curve markers are drawn by the page in a few paths, not an element each.
    html::Column positions = html::Column::texts(), firsts = html::Column::dates();
    html::GuideLines gaps;
    std::vector<GroupBars> groups;
    std::map<QString, std::size_t> group_of;
    for (std::size_t i = 0; i < t.patients.size(); ++i) {
        const PatientTimeline& pt = t.patients[i];
        const std::string x = codes[qsizetype(i)].toStdString();
        positions.add_text(x);
        firsts.add_date(pt.first_dos);
        for (const ElementaryInterval& iv : pt.intervals) {
            // Counts days inclusively: an interval that starts and ends on the same day gives
            // whole_days 0 and reads "1 gg".
            const std::string days = std::to_string(whole_days(iv.t1, iv.t2) + 1) + " gg";
            // The patient's index is passed as the centre position around which the lines are
            // placed side by side.
            for (const PlacedLine& line : place_interval(iv, double(i), &export_slot)) {
                if (!line.period) {
                    gaps.add(x, iv.t1, iv.t2);
                    continue;
                }
                const TreatmentPeriod& p = pt.periods[*line.period];
                LegendName legend = legend_of(t, p, labels);
                // The new group's index is groups.size() before the push, so `at->second` always
                // points at the right entry.
                const auto [at, fresh] = group_of.try_emplace(legend.group, groups.size());
                if (fresh) groups.push_back(GroupBars{std::move(legend)});
                GroupBars& g = groups[at->second];
                g.x.add_text(x);
                // A floating bar: it starts at t1 on the date axis and is as long as the interval.
                g.length.add_number(html::duration_value(iv.t1, iv.t2));
                g.base.add_date(iv.t1);
                g.width.add_number(line.width);
                // The offset runs from the category position to the bar's left edge. Example: i =
                // 3, line.x = 3.2, width 0.2 give offset 0.1, so the bar spans 3.1 to 3.3, centred
                // on 3.2.
                g.offset.add_number(line.x - double(i) - line.width / 2);
                g.colour.add_text(rgb_hex(t.colour_of(p)));
                // The field order must match the customdata indices of kTimelineBarHover: 0 code,
                // 1 drug text, 2 start, 3 end, 4 auto, 5 duration.
                g.rows.field(0).add_text(pt.code);
                g.rows.field(1).add_text(t.drug_text(p, labels));
                g.rows.field(2).add_date(p.start);
                g.rows.field(3).add_date(p.end);
                g.rows.field(4).add_text(p.is_auto ? std::string_view("Sì") : std::string_view("No"));
                g.rows.field(5).add_text(days);
            }
        }
    }
    // The gap-line traces go into the figure before any bar trace.
    std::move(gaps).add_to(fig);
    const QString hover = QString::fromUtf8(kTimelineBarHover);
    for (GroupBars& g : groups) {
        html::Trace bars = html::Trace::bar();
        bars.x(std::move(g.x)).y(std::move(g.length)).base(std::move(g.base));
        bars.set("width", std::move(g.width)).set("offset", std::move(g.offset));
        // text(0) always exists, because a group is created together with its first bar. A single
        // colour replaces the per-bar array when every bar has the same colour.
        if (g.colour.uniform()) bars.colour(qs(std::string(g.colour.text(0))));
        else bars.set("marker.color", std::move(g.colour));
        fig.add(bars.name(g.legend.name)
                    .legendgroup(g.legend.group)
                    .showlegend(true)
                    .customdata(std::move(g.rows))
                    .hovertemplate(hover)
                    .drawn_in_bulk());
    }
    // One point per patient, at its first dispensing date, in the same category order as the bars.
    fig.add(html::Trace::scatter("lines+markers")
                .name(QStringLiteral("Curva Arruolamento"))
                .x(std::move(positions))
                .y(std::move(firsts))
                .line("red", 2, "dot")
                .marker("red", {}, 4)
                .drawn_in_bulk());

    fig.title(QStringLiteral("Timeline Interattiva dei Trattamenti"));
    fig.set("xaxis.title.text", QStringLiteral("Codice Paziente"));
    // Fixes the x order to the chart order of the codes, with tick labels turned by -90.
    fig.category_axis("xaxis", codes, -90);
    fig.date_axis("yaxis", QStringLiteral("Data (Timeline)"));
    fig.set("hovermode", QStringLiteral("closest"));
    // Bars stand where their offset says: side-by-side places are computed, not left to
    // plotly's grouping of traces.
    fig.set("barmode", QStringLiteral("overlay"));
    // The height is a fixed number of pixels, and the horizontal legend sits below the plot area
    // (y -0.2).
    fig.set("height", 900);
    fig.set("legend.orientation", QStringLiteral("h"));
    fig.set("legend.y", -0.2);
    return fig;
}

}  // namespace corvane
