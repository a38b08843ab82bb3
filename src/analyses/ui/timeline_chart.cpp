/*
 * Draws a Timeline onto a ChartView. draw clears the view, groups the period lines into one
 * segment style per distinct colour and width plus one dashed gap style, then adds the enrollment
 * graph, fits the date range, fills the swatch legend (or the side list when the entries are
 * many), places the title and applies the highlight last. The drawn timeline is kept so
 * show_highlight can check indices later without redrawing; clear drops it. update_caps follows
 * every x range change and switches the period curves' pen caps as the zoom changes.
 */
#include "analyses/ui/timeline_chart.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "common/theme.h"
#include "data/dates.h"

namespace corvane {

namespace {

// QColor::fromRgb(QRgb) ignores the alpha byte of `v`, so opacity comes only from `alpha`, a share
// from 0 to 1.
QColor rgb(std::uint32_t v, double alpha = 1) {
    QColor c = QColor::fromRgb(QRgb(v));
    c.setAlphaF(float(alpha));
    return c;
}

// Entries (with the enrollment curve's) that fit under the plot; more go to the side list.
constexpr std::size_t kEntriesUnderThePlot = 13;
constexpr double kHighlightLabelPt = 8;  // the highlighted code, as the axis labels

// A 24×12 icon with one horizontal stroke across its middle in the entry's colour and pen style;
// the width is capped at 8 so thick entries still fit the 12-pixel height.
QIcon swatch_icon(const chart::SwatchEntry& e) {
    QPixmap pixmap(24, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(e.colour, std::min(e.line_width, 8.0), e.pen, Qt::FlatCap));
    p.drawLine(QPointF(1, 6), QPointF(23, 6));
    return QIcon(pixmap);
}

}  // namespace

// The panel stays hidden until a drawing has more entries than fit under the plot.
void TimelineChart::set_side_legend(QWidget* panel, QListWidget* list) {
    side_panel_ = panel;
    side_list_ = list;
    if (side_panel_) side_panel_->hide();
}

// The view is the connection's context, so the link also ends if the view is destroyed first.
TimelineChart::TimelineChart(chart::ChartView* view) : view_(view) {
    // Left 8 %, right 2 %, top 8 %, bottom 30 % of the figure.
    new chart::ShareMargins(view->plot(), 0.08, 0.02, 0.08, 0.30);
    legend_ = new chart::SwatchLegend(view->plot());
    caps_connection_ = QObject::connect(view->x_axis(), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), view,
                                        [this] { update_caps(); });
}

// The lambda captures `this`; without the disconnect, a range change after the chart is gone would
// call into a dead object.
TimelineChart::~TimelineChart() { QObject::disconnect(caps_connection_); }

// Round caps only while one patient's slot is at least as wide as the pen. Example: an axis rect
// 800 px wide showing 40 patients gives 20 px per patient, so a 12 px pen is round and a 25 px pen
// flat. A span of zero or less returns early, before any division by it.
void TimelineChart::update_caps() {
    const double span = view_->x_axis()->range().size();
    if (span <= 0) return;
    const double pixels_per_patient = view_->plot()->axisRect()->width() / span;
    for (const auto& curve : period_curves_) {
        if (!curve) continue;
        QPen pen = curve->pen();
        const Qt::PenCapStyle cap = pixels_per_patient >= pen.widthF() ? Qt::RoundCap : Qt::FlatCap;
        // The pen is set again only when its cap actually changes.
        if (pen.capStyle() == cap) continue;
        pen.setCapStyle(cap);
        curve->setPen(pen);
    }
}

void TimelineChart::clear() {
    view_->clear();
    legend_->clear();
    if (side_panel_) side_panel_->hide();
    period_curves_.clear();
    title_ = nullptr;
    // With no timeline kept, a later show_highlight finds nothing to index and clears the
    // highlight.
    timeline_.reset();
    period_lines_ = gap_lines_ = 0;
    view_->finish();
}

void TimelineChart::show_highlight(std::optional<std::size_t> highlight) {
    std::optional<int> at;
    // No timeline, no request, or an index past the last patient all end as no highlight.
    if (highlight && timeline_ && *highlight < timeline_->patients.size()) at = int(*highlight);
    try {
        view_->show_highlight(at, kHighlightLabelPt);
    } catch (...) {
        view_->show_highlight(std::nullopt);  // the chart stands without the highlight
    }
}

void TimelineChart::draw(std::shared_ptr<const Timeline> t, const DrugLabels& labels,
                         std::optional<std::size_t> highlight) {
    view_->clear();
    legend_->clear();
    period_lines_ = gap_lines_ = 0;
    timeline_ = std::move(t);
    const Timeline& tl = *timeline_;
    // Widths are given in points; at 96 dpi this is 1.333 pixels per point.
    const double pt = view_->logicalDpiY() / 72.0;  // pixels per point

    QStringList codes;
    for (const auto& p : tl.patients) codes << QString::fromStdString(p.code);
    view_->set_category_axis(view_->x_axis(), codes, 6, -90);
    view_->set_date_axis(view_->y_axis(), {6, 0}, '-');
    view_->set_axis_title(view_->x_axis(), QStringLiteral("Codice Paziente (ordinato per prima somministrazione assoluta)"), 10);
    view_->set_axis_title(view_->y_axis(), QStringLiteral("Data (Timeline)"), 10);
    view_->x_axis()->grid()->setVisible(false);
    view_->y_axis()->grid()->setVisible(true);
    view_->y_axis()->grid()->setPen(QPen(QColor(0, 0, 0, 77), 1, Qt::DashLine));

    // Period lines by colour and width; gap lines in one style. Tags index `tagged` for the hover.
    chart::SegmentCurves lines;
    // Registered before any period style, with one shared look for every gap.
    const int gap_style = lines.style({QColor(128, 128, 128, 128), kGapLineWidth * pt, Qt::DashLine});
    std::vector<std::pair<std::size_t, std::size_t>> tagged;  // (patient, period)
    std::unordered_map<std::uint64_t, int> styles;
    // Start at +∞ and −∞ so the first value sets each bound; a first dispensing can only lower
    // `low`.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t i = 0; i < tl.patients.size(); ++i) {
        const PatientTimeline& p = tl.patients[i];
        if (p.first_dos) low = std::min(low, double(*p.first_dos));
        for (const auto& period : p.periods) {
            low = std::min(low, double(period.start));
            high = std::max(high, double(period.end));
        }
        for (const ElementaryInterval& iv : p.intervals) {
            for (const PlacedLine& line : place_interval(iv, double(i), &screen_slot)) {
                // A placed line with no period is a gap.
                if (!line.period) {
                    lines.add(gap_style, line.x, double(iv.t1), line.x, double(iv.t2));
                    ++gap_lines_;
                    continue;
                }
                const std::uint32_t colour = tl.colour_of(p.periods[*line.period]);
                // Colour in the high 32 bits, width in thousandths in the low bits: colour
                // 0x1F77B4 at width 2.5 gives (0x1F77B4 << 32) | 2500. Widths closer than 0.001
                // share a style.
                const std::uint64_t key = (std::uint64_t(colour) << 32) | std::uint64_t(line.width * 1000);
                // Only a freshly inserted key registers a new style, so each colour and width pair
                // is styled once.
                auto [it, fresh] = styles.try_emplace(key, 0);
                if (fresh) it->second = lines.style({rgb(colour, 0.7), line.width * pt, Qt::SolidLine, Qt::RoundCap});
                // The tag is tagged's size before the push, so it indexes the (patient, period)
                // pair added next.
                lines.add(it->second, line.x, double(iv.t1), line.x, double(iv.t2), int(tagged.size()));
                tagged.emplace_back(i, *line.period);
                ++period_lines_;
            }
        }
    }
    // The hover lambda holds its own timeline pointer and a copy of the labels, so its texts stay
    // right after a redraw or a change of labels.
    const auto shown = timeline_;
    const DrugLabels labels_now = labels;
    const auto curves = view_->add_segments(lines, view_->y_axis(), [shown, labels_now, tagged](int tag) {
        const auto [i, k] = tagged[std::size_t(tag)];
        const PatientTimeline& p = shown->patients[i];
        const TreatmentPeriod& period = p.periods[k];
        return QString::fromStdString(period_hover_text(p.code, shown->drug_text(period, labels_now), period));
    });
    period_curves_.clear();
    // Gap curves use a dashed pen and are left out, so only period lines take part in the cap
    // switching.
    for (QCPCurve* c : curves)
        if (c->pen().style() == Qt::SolidLine) period_curves_.append(c);

    // The enrollment curve: red, dashed, circle markers, 80 % opaque.
    QVector<double> xs, firsts;
    for (std::size_t i = 0; i < tl.patients.size(); ++i) {
        xs << double(i);
        // NaN leaves a gap in the graph at patients without a first dispensing.
        firsts << (tl.patients[i].first_dos ? double(*tl.patients[i].first_dos) : std::numeric_limits<double>::quiet_NaN());
    }
    const QColor red = rgb(kEnrollmentColour, 0.8);
    QCPGraph* curve = view_->add_line(xs, firsts, QPen(red, 1.5, Qt::DashLine), QString::fromUtf8(kEnrollmentLegend));
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, red, red, 3 * pt));

    // Holds only if some period exists; with none, `high` stays −∞ and the axis keeps its range.
    if (high >= low) {
        // 5 % of the span, at least one day: 100 days pad 5 days each side, 10 days pad one day.
        const double pad = std::max(0.05 * (high - low), double(kMsPerDay));
        view_->y_axis()->setRange(low - pad, high + pad);
    }

    std::vector<chart::SwatchEntry> entries;
    for (const LegendEntry& e : screen_legend(tl, labels)) {
        chart::SwatchEntry s{QString::fromStdString(e.text), rgb(e.rgb), 5};
        // The first legend entry stands for the enrollment curve and takes its dashed red line and
        // marker.
        if (entries.empty()) {  // the curve shows its own line and marker
            s = chart::SwatchEntry{s.text, red, 1.5, Qt::DashLine, 3 * pt};
        }
        entries.push_back(s);
    }
    // Without a side list the legend stays under the plot however many entries it has.
    const bool beside = side_list_ && entries.size() > kEntriesUnderThePlot;
    if (side_list_) {
        side_list_->clear();
        if (beside)
            for (const auto& e : entries) side_list_->addItem(new QListWidgetItem(swatch_icon(e), e.text));
        side_panel_->setVisible(beside);
    }
    legend_->set(QStringLiteral("Legenda"), std::move(entries), 6, sized_font(view_->font(), 8));
    legend_->setVisible(!beside);

    title_ = new QCPItemText(view_->plot());
    title_->setClipToAxisRect(false);
    title_->position->setType(QCPItemPosition::ptAxisRectRatio);
    title_->position->setCoords(0.5, -0.075);
    title_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    title_->setText(QStringLiteral("Timeline dei Trattamenti per Paziente"));
    title_->setFont(sized_font(view_->font(), 12));
    title_->setColor(Qt::black);
    title_->setSelectable(false);

    // Run once the curves exist, so the caps match the current zoom.
    update_caps();
    if (highlight && *highlight < tl.patients.size()) {
        try {
            view_->set_highlight(int(*highlight), kHighlightLabelPt);
        } catch (...) {
            // the chart stands without the highlight
        }
    }
    view_->finish();
}

}  // namespace corvane
