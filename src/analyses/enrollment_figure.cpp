#include "analyses/enrollment_figure.h"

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

        fig.add(html::Trace::scatter("lines")
                    .x({x, x})
                    .y({bottom, html::date_value(*p.dmin)})
                    .line("gray", 1, "dash")
                    .showlegend(false)
                    .no_hover());
        const auto n = static_cast<long long>(p.segments.size());
        for (long long j = 0; j < n; ++j) {
            const Segment& s = p.segments[std::size_t(j)];
            QJsonArray rows;
            rows.append(QJsonArray{code, dd_mm_yyyy(s.start), dd_mm_yyyy(s.end), QStringLiteral("%1 gg").arg(s.days)});
            fig.add(html::Trace::bar()
                        .x({x})
                        .y({html::duration_value(s.start, s.end)})
                        .base({html::date_value(s.start)})
                        .width(0.6)
                        .colour(QString::fromStdString(spread_hex(j, n)))
                        .customdata(rows)
                        .hovertemplate(QString::fromUtf8(kEnrollmentBarHover))
                        .showlegend(false));
            if (s.days > threshold)
                fig.annotate(html::Annotation::at(x, html::date_value(s.end), QStringLiteral("X"))
                                 .arrow(false)
                                 .shift(0, 10)
                                 .font("red", 10));
        }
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
    fig.height(800);
    return fig;
}

}  // namespace corvane
