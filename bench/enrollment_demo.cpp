/*
 * Makes synthetic patients with dose dates and draws the enrollment chart from them in two forms:
 * on a ChartView, and as an html::Figure for an interactive page. make_patients is seeded, so a
 * count and a seed always give the same patients, and it sorts them by first dose. Both drawing
 * functions put patient i at x = i and dates on y: a dashed lead-in up to the first dose, one
 * coloured segment per gap between doses, an X where a gap exceeds the threshold, and the
 * first-dose curve, the last-dose markers and each patient's span in days on a second axis. Both
 * need at least one patient, since they read the first one before looping.
 */
#include "enrollment_demo.h"

#include <algorithm>
#include <random>

#include "common/spread_palette.h"
#include "data/dates.h"

namespace corvane::demo {

using chart::ChartView;

// Each patient gets 1 to 30 doses, so dates is never empty, starting up to 6 * 365 days after the
// first day; gaps are normal around 25 days, clipped at zero. Codes are PZ plus 100000 + 7 i.
std::vector<Patient> make_patients(int count, unsigned seed) {
    std::mt19937 rng(seed);
    const std::int64_t first_day = make_datetime(2018, 1, 1);
    std::uniform_int_distribution<int> start(0, 6 * 365);
    std::uniform_int_distribution<int> doses(1, 30);
    std::normal_distribution<double> gap(25, 3);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Patient> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Patient p;
        p.code = QStringLiteral("PZ%1").arg(100000 + i * 7);
        std::int64_t d = add_days(first_day, start(rng));
        const int n = doses(rng);
        for (int k = 0; k < n; ++k) {
            p.dates.push_back(d);
            int g = std::max(0, int(gap(rng)));
            // With chance 0.05 the gap grows by 30 to 119 days, as u * 90 truncates to 0..89.
            if (u(rng) < 0.05) g += 30 + int(u(rng) * 90);  // an interruption
            d = add_days(d, g);
        }
        out.push_back(std::move(p));
    }
    // stable_sort keeps generation order among equal first doses, so the order, and with it each
    // patient's x position, repeats for the same seed.
    std::stable_sort(out.begin(), out.end(), [](const Patient& a, const Patient& b) { return a.dates.front() < b.dates.front(); });
    return out;
}

// Draws onto the view from scratch; threshold is in days, and highlight, when set, is a patient
// index passed to the view.
DrawStats draw_enrollment(ChartView& view, const std::vector<Patient>& patients, int threshold, std::optional<int> highlight) {
    DrawStats stats;
    view.clear();
    std::int64_t lo = patients.front().dates.front(), hi = lo;
    for (const Patient& p : patients) {
        lo = std::min(lo, p.dates.front());
        hi = std::max(hi, p.dates.back());
    }
    // Lead-ins start five days below the earliest first dose, the same lower bound the y axis gets
    // below.
    const double bottom = double(add_days(lo, -5));

    QStringList codes;
    chart::SegmentCurves segs;
    QColor lead_colour(Qt::gray);
    lead_colour.setAlphaF(0.5f);
    const int lead = segs.style({lead_colour, 0.7 * 4 / 3, Qt::DashLine});
    auto* marks = view.text_marks();
    QFont f9 = view.font(), f8 = view.font();
    f9.setPointSize(9);
    f8.setPointSize(8);
    // Two mark styles: the X sits left-aligned just after a long gap's end, and the "+n"
    // right-aligned just before it.
    const int x_style = marks->style(f9, Qt::red, Qt::AlignLeft), plus_style = marks->style(f8, Qt::red, Qt::AlignRight);
    QVector<double> xs, first, last, delta;
    // Maps a segment's tag back to its patient and gap; each tag passed to segs.add is the index
    // of the entry just pushed.
    std::vector<std::pair<int, int>> tags;  // (patient, segment)
    for (int i = 0; i < int(patients.size()); ++i) {
        const Patient& p = patients[std::size_t(i)];
        codes << p.code;
        xs << i;
        first << double(p.dates.front());
        last << double(p.dates.back());
        delta << double(whole_days_between(p.dates.front(), p.dates.back()));
        segs.add(lead, i, bottom, i, double(p.dates.front()));
        // n is the number of gaps, so a patient with a single dose gets only the lead-in.
        const int n = int(p.dates.size()) - 1;
        for (int j = 0; j < n; ++j) {
            // The colour depends on the gap's position j among the patient's n gaps, not on the
            // patient.
            const QColor c = QColor::fromRgb(spread_rgb(j, n));
            const int style = segs.style({c, 2 * 4 / 3.0});
            tags.emplace_back(i, j);
            segs.add(style, i, double(p.dates[std::size_t(j)]), i, double(p.dates[std::size_t(j + 1)]), int(tags.size() - 1));
            const auto len = whole_days_between(p.dates[std::size_t(j)], p.dates[std::size_t(j + 1)]);
            // Only gaps longer than the threshold are marked: with threshold 28, a 40-day gap gets
            // "X" and "+12"; offsets in kMsPerDay put the marks half a day and a fifth of a day
            // past the gap's end.
            if (len > threshold) {
                const double end = double(p.dates[std::size_t(j + 1)]);
                marks->add(x_style, i, end + 0.5 * kMsPerDay, QStringLiteral("X"));
                marks->add(plus_style, i, end + 0.2 * kMsPerDay, QStringLiteral("+%1").arg(len - threshold));
                stats.marks += 2;
            }
        }
    }
    stats.segments = segs.size();

    view.set_date_axis(view.y_axis(), {6, 0}, '-');
    view.y_axis()->setRange(double(add_days(lo, -5)), double(add_days(hi, 5)));
    view.y_axis()->grid()->setPen(QPen(QColor(0xd3, 0xd3, 0xd3), 0.6, Qt::DashLine));
    view.set_category_axis(view.x_axis(), codes, 8);
    view.x_axis()->grid()->setVisible(false);
    view.set_axis_title(view.y_axis(), "Date (dos)", 10);
    view.show_right_axis(true);
    view.set_axis_title(view.y2_axis(), "dmaxT - dminT (giorni)", 10, QColor("green"), true);
    view.y2_axis()->setTickLabelColor(QColor("green"));
    view.y2_axis()->setTickPen(QPen(QColor("green")));

    // The hover callback copies tags but holds patients by reference, so the patients must outlive
    // the view's use of it.
    view.add_segments(segs, nullptr, [&patients, tags](int tag) {
        const auto [i, j] = tags[std::size_t(tag)];
        const Patient& p = patients[std::size_t(i)];
        return QStringLiteral("Code: %1\nStart: %2\nEnd: %3")
            .arg(p.code, QString::fromStdString(format_iso_date(p.dates[std::size_t(j)])),
                 QString::fromStdString(format_iso_date(p.dates[std::size_t(j + 1)])));
    });
    view.add_markers(xs, last, chart::MarkerShape::TriangleDown, 7, QColor("orange"), "Ultima dispensazione");
    auto* curve = view.add_line(xs, first, QPen(Qt::black, 1.5 * 4 / 3), "Curva arruolamento");
    QColor dash_colour("green");
    dash_colour.setAlphaF(0.6f);
    // The span in days goes on the right axis, which is rescaled to fit those values, while the y
    // range stays the fixed date range set above.
    auto* deltas = view.add_markers(xs, delta, chart::MarkerShape::HorizontalDash, 12, dash_colour, "Delta dmax-dmin",
                                    view.y2_axis());
    view.y2_axis()->rescale();
    view.add_legend({curve}, Qt::AlignLeft | Qt::AlignTop, 9);
    view.add_legend({deltas}, Qt::AlignRight | Qt::AlignTop, 9);
    view.add_text_box(QStringLiteral("Soglia applicata: %1 gg").arg(threshold), {0.8, 0.02}, 10);
    view.set_highlight(highlight);
    // Called after every part is added; callers that change the grid later call it again.
    view.finish();
    return stats;
}

// Builds the same chart for the HTML page, with x = patient index and dates given through
// date_value.
html::Figure enrollment_figure(const std::vector<Patient>& patients, int threshold) {
    using namespace html;
    std::int64_t lo = patients.front().dates.front();
    for (const Patient& p : patients) lo = std::min(lo, p.dates.front());
    Figure fig;
    // Lead-in lines as one trace with gaps; bars grouped by colour.
    QJsonArray lx, ly;
    struct Group { QJsonArray x, y, base, custom; };
    // One group per palette index, read back at SPREAD_PALETTE[k] for k from 0 to 19 below.
    std::vector<Group> groups(20);
    QJsonArray cx, cy, tx, ty, dx, dy;
    for (int i = 0; i < int(patients.size()); ++i) {
        const Patient& p = patients[std::size_t(i)];
        lx.append(i); lx.append(i); lx.append(QJsonValue::Null);
        ly.append(date_value(add_days(lo, -5))); ly.append(date_value(p.dates.front())); ly.append(QJsonValue::Null);
        const int n = int(p.dates.size()) - 1;
        for (int j = 0; j < n; ++j) {
            const auto a = p.dates[std::size_t(j)], b = p.dates[std::size_t(j + 1)];
            Group& g = groups[std::size_t(spread_index(j, n))];
            g.x.append(i);
            // Each bar rises from the gap's start by the gap's duration, so it spans the gap;
            // customdata carries the hover fields.
            g.y.append(duration_value(a, b));
            g.base.append(date_value(a));
            g.custom.append(QJsonArray{p.code, QString::fromStdString(format_dd_mm_yyyy(a, '-')),
                                       QString::fromStdString(format_dd_mm_yyyy(b, '-')),
                                       QStringLiteral("%1 gg").arg(whole_days_between(a, b))});
            // Only the X is added here, shifted, with no "+n" text as on the native chart.
            if (whole_days_between(a, b) > threshold)
                fig.annotate(Annotation::at(i, date_value(b), "X").shift(0, 10).font("red", 10));
        }
        cx.append(i); cy.append(date_value(p.dates.front()));
        tx.append(i); ty.append(date_value(p.dates.back()));
        dx.append(i); dy.append(double(whole_days_between(p.dates.front(), p.dates.back())));
    }
    fig.add(Trace::scatter("lines").x(lx).y(ly).line("gray", 1, "dash").showlegend(false).no_hover());
    for (int k = 0; k < 20; ++k) {
        // Groups no gap landed in are skipped, so no empty bar trace is added.
        if (groups[std::size_t(k)].x.isEmpty()) continue;
        const Group& g = groups[std::size_t(k)];
        fig.add(Trace::bar().x(g.x).y(g.y).base(g.base).width(0.6).colour(QString::fromStdString(rgb_hex(SPREAD_PALETTE[std::size_t(k)])))
                    .customdata(g.custom)
                    .hovertemplate("<b>Paziente:</b> %{customdata[0]}<br><b>Inizio:</b> %{customdata[1]}<br><b>Fine:</b> "
                                   "%{customdata[2]}<br><b>Durata:</b> %{customdata[3]}<extra></extra>")
                    .showlegend(false));
    }
    fig.add(Trace::scatter("lines").name("Curva Arruolamento").x(cx).y(cy).line("black", 2));
    fig.add(Trace::scatter("markers").name("Ultima Somministrazione").x(tx).y(ty).marker("orange", "triangle-down", 8));
    fig.add(Trace::scatter("markers").name("Delta Giorni").x(dx).y(dy).marker("green", "line-ew", 10)
                .set("marker.line.width", 2).set("marker.line.color", "green").on_secondary_y());
    QStringList codes;
    for (const Patient& p : patients) codes << p.code;
    fig.title("Curva Arruolamento Interattiva").height(800).date_axis("yaxis", "Date").set("xaxis.title.text", "Pazienti");
    fig.category_ticks("xaxis", codes);
    fig.secondary_y("Delta Giorni", "green");
    // Overlay makes bars of different colour groups at the same x share one position instead of
    // standing side by side.
    fig.set("showlegend", true).set("barmode", "overlay");
    return fig;
}

}  // namespace corvane::demo
