/*
 * Builds the Kaplan–Meier widget on one QCustomPlot, whose layout stacks a title, the curve rect,
 * a heading and a table rect. The constructor sets up that layout once. draw clears plottables and
 * items, works out the axis and the at-risk table from the analysis, and adds per group a band,
 * the step curve, the censor ticks and the median line. It then fills the table at the same x
 * positions. The table's x axis shares the curves' ticker and follows their range through a
 * signal, so drag and zoom keep the columns under the ticks. save_figure renders the current
 * drawing to up to three files.
 */
#include "analyses/ui/km_chart.h"

#include <qcustomplot.h>

#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/spread_palette.h"
#include "data/atomic_file.h"
#include "data/value_text.h"

namespace corvane {

namespace {

// The size of the exported figure in pixels at 100 %; the PNG is drawn three times as large and
// marked 300 dpi (10 × 7.6 inches).
constexpr int kFigureWidth = 1000, kFigureHeight = 760;
constexpr double kPngScale = 3.0;
constexpr int kPngDpi = 300;
constexpr int kRowHeight = 22;  // one group's row in the at-risk table

// A NaN value makes QCustomPlot leave a gap in that graph, so no band is drawn where a limit is
// undefined.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// draw calls this with the same n for the curves and for the table rows. A group's numbers
// therefore take its curve's colour when both lists follow the same order.
QColor group_colour(std::size_t j, std::size_t n) {
    return QColor::fromRgb(static_cast<QRgb>(spread_rgb(static_cast<long long>(j), static_cast<long long>(n))));
}

// Places a text item in the coordinates of the given rect's bottom and left axes, clipped to that
// rect. The alignment decides which corner of the text sits at (x, y). The plot owns the item, so
// clearItems in draw removes it.
QCPItemText* add_text(QCustomPlot* plot, QCPAxisRect* rect, double x, double y, const QString& text, const QColor& colour,
                      double font_pt, Qt::Alignment align) {
    auto* t = new QCPItemText(plot);
    t->setClipAxisRect(rect);
    t->position->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    t->position->setCoords(x, y);
    t->setPositionAlignment(align);
    t->setText(text);
    t->setColor(colour);
    QFont f = plot->font();
    f.setPointSizeF(font_pt);
    t->setFont(f);
    return t;
}

// Uses the items' default axes, which here are the curve rect's axes. The plot owns the line, so
// draw's clearItems removes it like the text marks.
void add_dashed_line(QCustomPlot* plot, QPointF from, QPointF to, const QColor& colour) {
    auto* line = new QCPItemLine(plot);
    line->start->setCoords(from);
    line->end->setCoords(to);
    line->setPen(QPen(colour, 1.2, Qt::DashLine));
}

}  // namespace

KmChart::KmChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plot_ = new QCustomPlot(this);
    plot_->setMinimumSize(600, 420);
    layout->addWidget(plot_);

    // Rows: title, curves, heading of the table, table.
    auto* grid = plot_->plotLayout();
    // Inserting row 0 pushes the default axis rect down to row 1. The addElement calls below then
    // grow the grid to rows 2 and 3.
    grid->insertRow(0);
    QFont title_font = font();
    title_font.setPointSizeF(12);
    title_font.setBold(true);
    grid->addElement(0, 0, new QCPTextElement(plot_, QStringLiteral("Tempo alla discontinuazione del trattamento (Kaplan–Meier)"), title_font));
    QFont heading_font = font();
    heading_font.setPointSizeF(9);
    heading_font.setBold(true);
    grid->addElement(2, 0, new QCPTextElement(plot_, QStringLiteral("Pazienti a rischio"), heading_font));
    // A second axis rect with its own default axes. Its axes are reached only through table_rect_,
    // never through plot_->xAxis or plot_->yAxis.
    table_rect_ = new QCPAxisRect(plot_, true);
    grid->addElement(3, 0, table_rect_);
    grid->setRowSpacing(2);

    // Both rects take the same left and right margins. The table's x positions then match the
    // curves' even when the y tick labels differ in width, percentages against group names.
    auto* margins = new QCPMarginGroup(plot_);
    curve_rect()->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    table_rect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);

    // One axis model: the table's x axis takes the curves' ticker and follows their range.
    auto* table_x = table_rect_->axis(QCPAxis::atBottom);
    table_x->setTicker(plot_->xAxis->ticker());
    // Every range change of the curves' x axis, drag and zoom included, is copied to the table's x
    // axis.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), table_x,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    table_x->setTickLabels(false);
    table_x->setBasePen(Qt::NoPen);
    table_x->setTickPen(Qt::NoPen);
    table_x->setSubTicks(false);
    table_x->grid()->setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1, Qt::DotLine));
    auto* table_y = table_rect_->axis(QCPAxis::atLeft);
    table_y->setBasePen(Qt::NoPen);
    table_y->setTickPen(Qt::NoPen);
    table_y->setSubTicks(false);
    table_y->grid()->setVisible(false);
    // The text ticker on the table's y axis carries the group names, one tick per row; draw fills
    // it.
    table_y->setTicker(QSharedPointer<QCPAxisTickerText>::create());

    plot_->xAxis->setLabel(QStringLiteral("Mesi dall'inizio del trattamento"));
    plot_->yAxis->setLabel(QStringLiteral("% ancora in trattamento"));
    plot_->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>::create());
    // The curves' ticker was replaced just above, so the table takes the new object again. Without
    // this line it would keep the earlier ticker, and its grid would not follow the labelled
    // ticks.
    table_x->setTicker(plot_->xAxis->ticker());
    plot_->xAxis->setSubTicks(false);
    // Drag and zoom act only horizontally, so the y range that draw sets stays fixed.
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    curve_rect()->setRangeDrag(Qt::Horizontal);
    curve_rect()->setRangeZoom(Qt::Horizontal);
    plot_->legend->setVisible(true);
    QFont legend_font = font();
    legend_font.setPointSizeF(8);
    plot_->legend->setFont(legend_font);
    curve_rect()->insetLayout()->setInsetAlignment(0, Qt::AlignRight | Qt::AlignTop);
}

QCPAxisRect* KmChart::curve_rect() const { return plot_->axisRect(0); }

// Clears items and plottables but keeps the layout. axis_ and risk_ are stored so that the table
// export can use the same time points as the figure.
void KmChart::draw(const KmAnalysis& a) {
    plot_->clearPlottables();
    plot_->clearItems();
    axis_ = km_axis(a);
    risk_ = km_risk_table(a, axis_);

    // The cast relies on the text ticker set in the constructor. Each tick's label is number_text
    // of its value.
    auto ticker = plot_->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ticker->clear();
    for (double t : axis_.ticks) ticker->addTick(t, QString::fromStdString(number_text(t)));
    // Ticks from 0 to 60 give a pad of 1.8, so the range runs from -1.8 to 61.8.
    const double pad = (axis_.hi - axis_.lo) * 0.03;  // the numbers at the first and last tick stay whole
    plot_->xAxis->setRange(axis_.lo - pad, axis_.hi + pad);
    // The room below 0 % and above 100 % keeps the curve and the censor ticks visible at the
    // limits.
    plot_->yAxis->setRange(-2, 104);

    const std::size_t n = a.groups.size();
    long patients = 0;
    double median_span = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const KmCurve& c = a.groups[j];
        patients += c.n;
        if (c.steps.empty()) continue;
        const QColor colour = group_colour(j, n);
        // Every curve starts at time 0 at 100 %, with both band limits pinned there. cx and cy
        // collect only the steps that have censored patients.
        QVector<double> x{0}, s{100}, lo{100}, hi{100}, cx, cy;
        for (const KmRow& r : c.steps) {
            x << r.time;
            s << r.surv * 100;
            // Where the interval is undefined: none once S is 0, S itself while S is 1.
            auto limit = [&](const std::optional<double>& v) { return v ? *v * 100 : (r.surv > 0 ? r.surv * 100 : kNaN); };
            // Suppose a bound is missing while S = 0.8. That side of the band takes 80 and closes
            // onto the curve; with S = 0 it takes NaN and the band stops.
            lo << limit(r.lower);
            hi << limit(r.upper);
            if (r.n_censor > 0) {
                cx << r.time;
                cy << r.surv * 100;
            }
        }
        auto* lower = plot_->addGraph();
        // The true flag declares the keys already sorted, so the steps are expected in ascending
        // time after the leading 0.
        lower->setData(x, lo, true);
        // lsStepLeft holds each value until the next time point, which is the step shape of the
        // survival estimate.
        lower->setLineStyle(QCPGraph::lsStepLeft);
        lower->setPen(Qt::NoPen);
        lower->removeFromLegend();
        auto* upper = plot_->addGraph();
        upper->setData(x, hi, true);
        upper->setLineStyle(QCPGraph::lsStepLeft);
        upper->setPen(Qt::NoPen);
        QColor band = colour;
        // Several groups get a lighter band, alpha 45 instead of 60 out of 255, so overlapping
        // bands stay readable.
        band.setAlpha(n > 1 ? 45 : 60);
        upper->setBrush(band);
        // The upper graph fills down to the lower one, and that fill is the whole shaded band.
        // Neither graph appears in the legend.
        upper->setChannelFillGraph(lower);
        upper->removeFromLegend();

        auto* curve = plot_->addGraph();
        curve->setData(x, s, true);
        curve->setLineStyle(QCPGraph::lsStepLeft);
        curve->setPen(QPen(colour, 2));
        curve->setName(QString::fromStdString(km_legend_text(c)));

        auto* censored = plot_->addGraph();
        censored->setData(cx, cy, true);
        censored->setLineStyle(QCPGraph::lsNone);
        // The scatter shape is a vertical bar from -3 to 3. Its cosmetic pen keeps the same width
        // when the figure is exported at another scale.
        QPainterPath tick;
        tick.moveTo(0, -3);
        tick.lineTo(0, 3);
        QPen tick_pen(colour.darker(130), 1.5);
        tick_pen.setCosmetic(true);
        censored->setScatterStyle(QCPScatterStyle(tick, tick_pen, Qt::NoBrush, 10));
        censored->removeFromLegend();
        // Where more than one patient is censored at one time, the count sits just above and to
        // the right of the tick, padded 3 px right and 5 px up.
        for (const KmRow& r : c.steps)
            if (r.n_censor > 1)
                add_text(plot_, curve_rect(), r.time, r.surv * 100, QString::number(r.n_censor), colour.darker(150), 7,
                         Qt::AlignLeft | Qt::AlignBottom)
                    ->setPadding(QMargins(3, 0, 0, 5));

        // A median that was reached gets a vertical dashed line from 50 % down to 0. median_span
        // keeps the largest such time.
        if (c.median.time) {
            median_span = std::max(median_span, *c.median.time);
            add_dashed_line(plot_, QPointF(*c.median.time, 50), QPointF(*c.median.time, 0), colour.darker(120));
        }
    }
    // One horizontal line at 50 % runs from 0 to the latest median, so every vertical median line
    // meets it. When no median was reached, nothing is drawn.
    if (median_span > 0) add_dashed_line(plot_, QPointF(0, 50), QPointF(median_span, 50), QColor(0x60, 0x60, 0x60));
    if (a.logrank) {
        // A graph with no data and no pen shows only its name in the legend. This is how the
        // log-rank text joins the group entries.
        auto* p = plot_->addGraph();  // a legend line without a curve
        p->setPen(Qt::NoPen);
        p->setName(QString::fromStdString(km_logrank_text(*a.logrank)));
    }
    plot_->legend->setVisible(plot_->legend->itemCount() > 0);
    // patients sums c.n over all groups, so the note appears only when every group has zero
    // patients. It is centred on the x range at 50 %.
    if (patients == 0)
        add_text(plot_, curve_rect(), (axis_.lo + axis_.hi) / 2, 50,
                 QStringLiteral("Nessun paziente con una durata: curva non disponibile"), Qt::darkGray, 11, Qt::AlignCenter);

    // The at-risk table: one row per group, first group on top, numbers at the ticks.
    auto* table_y = table_rect_->axis(QCPAxis::atLeft);
    auto names = table_y->ticker().dynamicCast<QCPAxisTickerText>();
    names->clear();
    const auto rows = static_cast<double>(risk_.groups.size());
    for (std::size_t g = 0; g < risk_.groups.size(); ++g) {
        // Rows run from the top down. With 3 groups, group 0 sits at y = 2.5, group 1 at 1.5 and
        // group 2 at 0.5 within the range 0 to 3.
        const double y = rows - static_cast<double>(g) - 0.5;
        names->addTick(y, QString::fromStdString(risk_.groups[g]));
        // Each count stands at the x of its at-risk time. The table's x axis follows the curves'
        // range, so the counts stay under the curve ticks.
        for (std::size_t i = 0; i < risk_.times.size(); ++i)
            add_text(plot_, table_rect_, risk_.times[i], y, QString::number(risk_.n_risk[g][i]), group_colour(g, n).darker(140), 8,
                     Qt::AlignCenter);
    }
    // The range is at least 0 to 1, so an empty table still has a valid range.
    table_y->setRange(0, std::max(1.0, rows));
    // Two groups give 22 × 2 + 6 = 50 px, and no groups give 28 px. Minimum and maximum are set
    // equal, so the layout gives the table exactly that height.
    const int height = kRowHeight * std::max<int>(1, int(risk_.groups.size())) + 6;
    table_rect_->setMinimumSize(0, height);
    table_rect_->setMaximumSize(QWIDGETSIZE_MAX, height);
    plot_->replot();
}

// Each format is written to a temporary path and committed only once its write succeeded. The
// first failure throws, and the formats after it are not attempted.
void KmChart::save_figure(const QString& png, const QString& svg, const QString& pdf) {
    auto failed = [](const QString& path) {
        return std::runtime_error("Impossibile salvare la figura in " + path.toStdString());
    };
    if (!png.isEmpty()) {
        AtomicFile file(png.toStdString());
        // The PNG is written at the figure size with scale 3 and default quality (-1), independent
        // of the widget's current size.
        if (!plot_->savePng(QString::fromStdString(file.temp_path()), kFigureWidth, kFigureHeight, kPngScale, -1, kPngDpi))
            throw failed(png);
        file.commit();
    }
    if (!svg.isEmpty()) {
        AtomicFile file(svg.toStdString());
        QSvgGenerator generator;
        generator.setFileName(QString::fromStdString(file.temp_path()));
        generator.setSize(QSize(kFigureWidth, kFigureHeight));
        // Size and view box are both kFigureWidth × kFigureHeight, so the SVG's user units match
        // the size passed to toPainter.
        generator.setViewBox(QRect(0, 0, kFigureWidth, kFigureHeight));
        generator.setTitle(QStringLiteral("Kaplan–Meier"));
        QCPPainter painter;
        if (!painter.begin(&generator)) throw failed(svg);
        plot_->toPainter(&painter, kFigureWidth, kFigureHeight);
        if (!painter.end()) throw failed(svg);
        file.commit();
    }
    if (!pdf.isEmpty()) {
        AtomicFile file(pdf.toStdString());
        if (!plot_->savePdf(QString::fromStdString(file.temp_path()), kFigureWidth, kFigureHeight)) throw failed(pdf);
        file.commit();
    }
    plot_->replot();  // the exports drew at their own size
}

// The widget is never shown. It is sized to the figure before draw so that the layout is worked
// out at that size.
void write_km_figure(const KmAnalysis& a, const QString& png, const QString& svg, const QString& pdf) {
    KmChart chart;
    chart.resize(kFigureWidth, kFigureHeight);
    chart.draw(a);
    chart.save_figure(png, svg, pdf);
}

}  // namespace corvane
