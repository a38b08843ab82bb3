#include "analyses/enrollment_figure.h"

#include <vector>

#include "common/spread_palette.h"
#include "data/dates.h"

namespace corvane {

namespace {

QJsonValue date_or_null(const std::optional<std::int64_t>& ms) {
    return ms ? QJsonValue(html::date_value(*ms)) : QJsonValue();
}

QString dd_mm_yyyy(std::int64_t ms) { return QString::fromStdString(format_dd_mm_yyyy(ms, '-')); }

}  // namespace

html::Figure enrollment_figure(const Enrollment& e, int threshold) {
    html::Figure fig;
    const QJsonValue bottom = html::date_value(add_days(e.min_dos, -5));
    QStringList codes;
    QJsonArray positions, first, last, spans;
    // Every lead-in in one trace and the bars of one colour in one trace: null between two
    // lead-ins breaks the line, and each bar keeps its own hover row. Thousands of one-point
    // traces made the page many times larger and slow to open.
    QJsonArray lead_x, lead_y;
    struct Bars {
        QJsonArray x, length, base, rows;
    };
    std::vector<Bars> by_colour(SPREAD_PALETTE.size());
    for (std::size_t i = 0; i < e.patients.size(); ++i) {
        const Patient& p = e.patients[i];
        const QString code = QString::fromStdString(p.code_text);
        const double x = double(i);
        codes << code;
        positions.append(x);
        first.append(date_or_null(p.dmin));
        last.append(date_or_null(p.dmax));
        spans.append(p.diff_days ? QJsonValue(double(*p.diff_days)) : QJsonValue());
        if (!p.dmin) continue;  // no readable date: the tick stays, nothing is drawn

        if (!lead_x.isEmpty()) {
            lead_x.append(QJsonValue());
            lead_y.append(QJsonValue());
        }
        lead_x.append(x);
        lead_x.append(x);
        lead_y.append(bottom);
        lead_y.append(html::date_value(*p.dmin));
        const auto n = static_cast<long long>(p.segments.size());
        for (long long j = 0; j < n; ++j) {
            const Segment& s = p.segments[std::size_t(j)];
            Bars& b = by_colour[std::size_t(spread_index(j, n))];
            b.x.append(x);
            b.length.append(html::duration_value(s.start, s.end));
            b.base.append(html::date_value(s.start));
            b.rows.append(QJsonArray{code, dd_mm_yyyy(s.start), dd_mm_yyyy(s.end), QStringLiteral("%1 gg").arg(s.days)});
            if (s.days > threshold)
                fig.annotate(html::Annotation::at(x, html::date_value(s.end), QStringLiteral("X"))
                                 .arrow(false)
                                 .shift(0, 10)
                                 .font("red", 10));
        }
    }
    if (!lead_x.isEmpty())
        fig.add(html::Trace::scatter("lines").x(lead_x).y(lead_y).line("gray", 1, "dash").showlegend(false).no_hover());
    for (std::size_t k = 0; k < by_colour.size(); ++k) {
        const Bars& b = by_colour[k];
        if (b.x.isEmpty()) continue;
        fig.add(html::Trace::bar()
                    .x(b.x)
                    .y(b.length)
                    .base(b.base)
                    .width(0.6)
                    .colour(QString::fromStdString(rgb_hex(SPREAD_PALETTE[k])))
                    .customdata(b.rows)
                    .hovertemplate(QString::fromUtf8(kEnrollmentBarHover))
                    .showlegend(false));
    }
    fig.add(html::Trace::scatter("lines").name("Curva Arruolamento").x(positions).y(first).line("black", 2));
    fig.add(html::Trace::scatter("markers")
                .name("Ultima Somministrazione")
                .x(positions)
                .y(last)
                .marker("orange", "triangle-down", 8));
    fig.add(html::Trace::scatter("markers")
                .name("Delta Giorni")
                .x(positions)
                .y(spans)
                .marker("green", "line-ew", 10)
                .set("marker.line.color", "green")
                .set("marker.line.width", 2)
                .on_secondary_y());

    fig.title(QStringLiteral("Curva Arruolamento Interattiva"));
    fig.set("xaxis.title.text", QStringLiteral("Pazienti"));
    fig.category_ticks("xaxis", codes, -90);
    fig.date_axis("yaxis", QStringLiteral("Date"));
    fig.secondary_y(QStringLiteral("Delta Giorni"), QStringLiteral("green"));
    fig.set("showlegend", true);
    // Each bar centred on its patient: grouping would shift the bars of each trace sideways.
    fig.set("barmode", QStringLiteral("overlay"));
    fig.height(800);
    return fig;
}

}  // namespace corvane
