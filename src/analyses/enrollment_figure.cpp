#include "analyses/enrollment_figure.h"

#include <vector>

#include "common/html_lines.h"
#include "common/spread_palette.h"
#include "data/dates.h"

namespace corvane {

html::Figure enrollment_figure(const Enrollment& e, int threshold) {
    html::Figure fig;
    const std::int64_t bottom = add_days(e.min_dos, -5);
    QStringList codes;
    codes.reserve(qsizetype(e.patients.size()));
    for (const Patient& p : e.patients) codes << QString::fromStdString(p.code_text);
    codes = html::distinct_categories(codes);

    // The patients stand on a category axis, so plotly shows as many codes as can be read.
    // Every lead-in is in one trace (null between two breaks the line), the bars of one colour
    // in one trace with a hover row each, and the "X" marks in one text trace: thousands of
    // traces or annotations made big pages take minutes to draw. The lead-ins, bars, markers
    // and crosses are drawn by the page in a few paths: one SVG element per mark took the
    // browser 15 s at 5,000 patients.
    html::Column positions = html::Column::texts(), first = html::Column::dates(), last = html::Column::dates(),
                 spans = html::Column::numbers();
    html::GuideLines leads;
    html::Column mark_x = html::Column::texts(), mark_y = html::Column::dates();
    struct Bars {
        html::Column x = html::Column::texts(), length = html::Column::numbers(), base = html::Column::dates(),
                     rows = html::Column::rows({html::Column::texts(), html::Column::day_texts(),
                                                html::Column::day_texts(), html::Column::texts()});
    };
    std::vector<Bars> by_colour(SPREAD_PALETTE.size());
    for (std::size_t i = 0; i < e.patients.size(); ++i) {
        const Patient& p = e.patients[i];
        const std::string x = codes[qsizetype(i)].toStdString();
        positions.add_text(x);
        first.add_date(p.dmin);
        last.add_date(p.dmax);
        if (p.diff_days) spans.add_number(double(*p.diff_days));
        else spans.add_null();
        if (!p.dmin) continue;  // no readable date: the tick stays, nothing is drawn

        leads.add(x, bottom, *p.dmin);
        const auto n = static_cast<long long>(p.segments.size());
        for (long long j = 0; j < n; ++j) {
            const Segment& s = p.segments[std::size_t(j)];
            Bars& b = by_colour[std::size_t(spread_index(j, n))];
            b.x.add_text(x);
            b.length.add_number(html::duration_value(s.start, s.end));
            b.base.add_date(s.start);
            b.rows.field(0).add_text(p.code_text);
            b.rows.field(1).add_date(s.start);
            b.rows.field(2).add_date(s.end);
            b.rows.field(3).add_text(std::to_string(s.days) + " gg");
            if (s.days > threshold) {
                mark_x.add_text(x);
                mark_y.add_date(s.end);
            }
        }
    }
    std::move(leads).add_to(fig);
    for (std::size_t k = 0; k < by_colour.size(); ++k) {
        Bars& b = by_colour[k];
        if (b.x.empty()) continue;
        fig.add(html::Trace::bar()
                    .x(std::move(b.x))
                    .y(std::move(b.length))
                    .base(std::move(b.base))
                    .width(0.6)
                    .colour(QString::fromStdString(rgb_hex(SPREAD_PALETTE[k])))
                    .customdata(std::move(b.rows))
                    .hovertemplate(QString::fromUtf8(kEnrollmentBarHover))
                    .showlegend(false)
                    .drawn_in_bulk());
    }
    fig.add(html::Trace::scatter("lines").name("Curva Arruolamento").x(positions).y(std::move(first)).line("black", 2));
    fig.add(html::Trace::scatter("markers")
                .name("Ultima Somministrazione")
                .x(positions)
                .y(std::move(last))
                .marker("orange", "triangle-down", 8)
                .drawn_in_bulk());
    fig.add(html::Trace::scatter("markers")
                .name("Delta Giorni")
                .x(std::move(positions))
                .y(std::move(spans))
                .marker("green", "line-ew", 10)
                .set("marker.line.color", "green")
                .set("marker.line.width", 2)
                .on_secondary_y()
                .drawn_in_bulk());
    if (!mark_x.empty())
        fig.add(interruption_marks(std::move(mark_x), std::move(mark_y)));

    fig.title(QStringLiteral("Curva Arruolamento Interattiva"));
    fig.set("xaxis.title.text", QStringLiteral("Pazienti"));
    fig.category_axis("xaxis", codes, -90);
    fig.date_axis("yaxis", QStringLiteral("Date"));
    fig.secondary_y(QStringLiteral("Delta Giorni"), QStringLiteral("green"));
    fig.set("showlegend", true);
    // Each bar centred on its patient: grouping would shift the bars of each trace sideways.
    fig.set("barmode", QStringLiteral("overlay"));
    fig.height(800);
    return fig;
}

html::Trace interruption_marks(html::Column x, html::Column y) {
    html::Trace marks = html::Trace::scatter(x.size() <= kTextMarksUpTo ? "markers+text" : "markers");
    marks.x(std::move(x)).y(std::move(y));
    if (marks.get("mode").toString() == QStringLiteral("markers+text")) {
        // An invisible 5-pixel marker puts a "top center" text with its centre 10 pixels above
        // the point, where an annotation shifted up by 10 pixels stood.
        marks.set("text", QStringLiteral("X"))
            .set("textposition", QStringLiteral("top center"))
            .set("textfont.color", QStringLiteral("red"))
            .set("textfont.size", 10)
            .marker("rgba(0,0,0,0)", {}, 5);
    } else {
        // Thousands of texts take seconds to lay out: a red cross of the letter's size, moved
        // 10 pixels up (turned half a turn, the stand-off points upwards).
        marks.marker({}, QStringLiteral("x-thin"), 7)
            .set("marker.line.color", QStringLiteral("red"))
            .set("marker.line.width", 1.5)
            .set("marker.angle", 180)
            .set("marker.standoff", 10)
            .drawn_in_bulk();
    }
    // Like an annotation, a mark is shown while its point is in view, unclipped at the edge.
    return marks.set("cliponaxis", false).showlegend(false).no_hover();
}

}  // namespace corvane
