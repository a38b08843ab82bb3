/*
 * Builds the enrollment chart in two steps. enrollment_geometry turns an Enrollment into ready
 * data (the patients' category codes, the segment lines, the threshold marks and the point series)
 * without touching a widget, so it can run off the window's thread. draw_enrollment then lays out
 * the axes, the text box and the legends on a ChartView and attaches that data. Hover on an
 * interval is resolved through a shared tag table that maps each segment back to its patient and
 * interval. show_enrollment_highlight and add_xkm_line change an already drawn chart without a
 * redraw.
 */
#include "analyses/ui/enrollment_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/spread_palette.h"
#include "common/theme.h"
#include "data/dates.h"

namespace corvane {

namespace {

// The date axis counts milliseconds, so this is one day in axis units.
const double kDay = double(kMsPerDay);
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kHighlightLabelPt = 8;  // the highlighted code, as the axis labels

// The index wraps around the palette size, so any index gives a palette entry.
QColor palette_colour(std::size_t index) { return QColor::fromRgb(QRgb(SPREAD_PALETTE[index % SPREAD_PALETTE.size()])); }

}  // namespace

QString segment_hover_text(const Patient& p, const Segment& s) {
    return QStringLiteral("Code: %1\nStart: %2\nEnd: %3")
        .arg(QString::fromStdString(p.code_text), QString::fromStdString(format_iso_date(s.start)),
             QString::fromStdString(format_iso_date(s.end)));
}

EnrollmentGeometry enrollment_geometry(const Enrollment& e, int threshold) {
    EnrollmentGeometry g;
    g.threshold = threshold;
    const auto& patients = e.patients;
    // With no patients the geometry carries only the threshold; draw_enrollment returns before it
    // would use the point series.
    if (patients.empty()) return g;
    // Lead-in lines start five days below the earliest dispensing, the same bottom as the y range
    // in draw_enrollment.
    const double bottom = double(e.min_dos) - 5 * kDay;
    for (const auto& p : patients) g.codes << QString::fromStdString(p.code_text);

    // Lead-in lines and dispensing intervals; interval tags index `tagged` for the hover text.
    chart::SegmentCurves segments;
    QColor lead_colour(Qt::gray);
    lead_colour.setAlphaF(0.5f);
    const int lead = segments.style({lead_colour, 0.7, Qt::DashLine});
    std::vector<int> colour_style(SPREAD_PALETTE.size(), -1);
    auto tagged = std::make_shared<std::vector<std::pair<std::size_t, std::size_t>>>();
    for (std::size_t i = 0; i < patients.size(); ++i) {
        const Patient& p = patients[i];
        // A patient without dmin gets no lines, but keeps its category slot and NaN points below.
        if (!p.dmin) continue;
        const double x = double(i);
        segments.add(lead, x, bottom, x, double(*p.dmin));
        for (std::size_t j = 0; j < p.segments.size(); ++j) {
            const Segment& s = p.segments[j];
            int& style = colour_style[s.color];
            // One line style per palette colour, created the first time that colour appears.
            // s.color indexes colour_style directly, so it must lie below the palette size.
            if (style < 0) style = segments.style({palette_colour(s.color), 2});
            // The tag is the index the interval takes in tagged on the next line, so tag k maps
            // back to tagged[k].
            segments.add(style, x, double(s.start), x, double(s.end), int(tagged->size()));
            tagged->emplace_back(i, j);
            // Above the interval's end go an X and the excess days; 35 days with threshold 28
            // gives "+7".
            if (s.days > threshold) {
                g.marks.add(0, x, double(s.end) + 0.5 * kDay, QStringLiteral("X"));
                g.marks.add(1, x, double(s.end) + 0.2 * kDay, QStringLiteral("+%1").arg(s.days - threshold));
            }
        }
    }
    g.lines = segments.prepare();
    g.tagged = std::move(tagged);

    // Last dispensings, the enrollment curve and the observed spans.
    QVector<double> xs, first, last, spans;
    for (std::size_t i = 0; i < patients.size(); ++i) {
        const Patient& p = patients[i];
        xs << double(i);
        first << (p.dmin ? double(*p.dmin) : kNaN);
        last << (p.dmax ? double(*p.dmax) : kNaN);
        // NaN stands in each series wherever the patient lacks that value.
        spans << (p.diff_days ? double(*p.diff_days) : kNaN);
    }
    g.last = chart::graph_points(xs, last);
    g.first = chart::graph_points(xs, first);
    g.spans = chart::graph_points(xs, spans);
    return g;
}

EnrollmentChart draw_enrollment(chart::ChartView& view, const Enrollment* e, int threshold,
                                std::optional<std::size_t> highlight) {
    // A null enrollment gives an empty geometry, and the other overload returns at once.
    return draw_enrollment(view, e, e ? enrollment_geometry(*e, threshold) : EnrollmentGeometry{}, highlight);
}

EnrollmentChart draw_enrollment(chart::ChartView& view, const Enrollment* e, EnrollmentGeometry g,
                                std::optional<std::size_t> highlight) {
    EnrollmentChart parts;
    view.clear();
    // Even with nothing to show, the view is cleared and finished.
    if (!e || e->patients.empty()) {
        view.finish();
        return parts;
    }
    const double bottom = double(e->min_dos) - 5 * kDay;
    const double top = double(e->max_dos) + 5 * kDay;

    // Axes: dates rising upwards on the left, one category per patient below.
    view.set_category_axis(view.x_axis(), g.codes, 8, -90);
    view.set_date_axis(view.y_axis(), {6, 0}, '-');
    view.y_axis()->setRange(bottom, top);
    view.y_axis()->grid()->setLayer("grid");
    view.set_axis_title(view.y_axis(), QStringLiteral("Date (dos)"), 10, Qt::black);

    // The text takes the geometry's threshold, so it matches the marks it was computed with.
    view.add_text_box(QStringLiteral("Soglia applicata: %1 gg").arg(g.threshold), {0.8, 0.02}, 10, Qt::white, 0.6);

    chart::TextMarks* marks = view.text_marks(view.y_axis());
    const int x_style = marks->style(sized_font(view.font(), 9), Qt::red, Qt::AlignLeft);
    const int plus_style = marks->style(sized_font(view.font(), 8), Qt::red, Qt::AlignRight);
    marks->add(std::move(g.marks), {x_style, plus_style});

    // On the right, the observed spans in green. The axis stands as it will before anything is
    // attached, so that the chart can be laid out now and its marks chosen on another thread
    // while the curves are attached.
    view.show_right_axis(true);
    QCPAxis* right = view.y2_axis();
    const QColor green(0x00, 0x80, 0x00);
    view.set_axis_title(right, QStringLiteral("dmaxT - dminT (giorni)"), 10, green, true);
    right->setTickLabelColor(green);
    right->setTickPen(QPen(green));
    right->setSubTickPen(QPen(green));
    bool found = false;
    const QCPRange span_range = g.spans->valueRange(found);
    if (found) {
        // The range is set only if some span is present, with at least one day of padding. Spans
        // 10..210 give a pad of 10 and a range of 0..220, and equal spans of 30 give 29..31.
        const double pad = std::max(1.0, 0.05 * (span_range.upper - span_range.lower));
        right->setRange(span_range.lower - pad, span_range.upper + pad);
    }
    view.choose_marks_early();

    view.add_segments(std::move(g.lines), view.y_axis(), [e, tagged = g.tagged](int tag) {
        const auto [i, j] = (*tagged)[std::size_t(tag)];
        return segment_hover_text(e->patients[i], e->patients[i].segments[j]);
    });

    view.add_markers(g.last, chart::MarkerShape::TriangleDown, 8, QColor(0xff, 0xa5, 0x00));
    QCPGraph* curve = view.add_line(g.first, QPen(Qt::black, 1.5), QStringLiteral("Curva arruolamento"));
    parts.left_legend = view.add_legend({curve}, Qt::AlignLeft | Qt::AlignTop, 9);

    QColor dash_colour = green;
    dash_colour.setAlphaF(0.6f);
    QCPGraph* deltas = view.add_markers(g.spans, chart::MarkerShape::HorizontalDash, 10, dash_colour,
                                        QStringLiteral("Delta dmax-dmin"), right);
    parts.right_legend = view.add_legend({deltas}, Qt::AlignRight | Qt::AlignTop, 9);

    // An index outside the patient list is ignored.
    if (highlight && *highlight < e->patients.size()) {
        try {
            view.set_highlight(int(*highlight), kHighlightLabelPt);
        } catch (...) {
            // the chart stands without the highlight
        }
    }
    view.finish();
    return parts;
}

void show_enrollment_highlight(chart::ChartView& view, std::optional<std::size_t> highlight) {
    try {
        view.show_highlight(highlight ? std::optional<int>(int(*highlight)) : std::nullopt, kHighlightLabelPt);
    } catch (...) {
        // If showing the highlight throws, the highlight is cleared instead.
        view.show_highlight(std::nullopt);  // the chart stands without the highlight
    }
}

QCPGraph* add_xkm_line(chart::ChartView& view, const EnrollmentChart& parts, std::int64_t date_ms, std::size_t patients) {
    // Far beyond the patients on both sides, so that panning never reaches the ends.
    const double reach = 1e6 + double(patients);
    QPen pen(QColor(0x80, 0x00, 0x80), 2, Qt::DashLine);
    QCPGraph* line = view.add_line({-reach, reach}, {double(date_ms), double(date_ms)}, pen, QStringLiteral("Punto xKM"));
    // The line joins the left legend when there is one; the replot shows it without clearing the
    // chart.
    if (parts.left_legend) line->addToLegend(parts.left_legend);
    view.replot();
    return line;
}

}  // namespace corvane
