/*
 * Wraps a QCustomPlot and a navigation bar in one widget and offers chart-building calls that
 * attach to the plot's bottom axis and, unless another value axis is passed, its left axis. The
 * constructor arranges the layers once, so the axes, the highlight and the hover tip sit on a
 * buffered top layer that can be redrawn alone. A chart is built between clear(), which resets
 * plottables, items, legends, marks, the highlight and every axis, and finish(), which chooses how
 * the grid layer is buffered, replots and sets the navigation home. Mouse moves update the
 * coordinate readout and show a tip from hover_, the index that add_segments hands to the segment
 * curves.
 */
#include "common/chart_view.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane::chart {

namespace {
// Only "marks" is a new layer; "axes" and "grid" are layers QCustomPlot creates by default, and
// the constructor moves them.
const QString kMarksLayer = QStringLiteral("marks");
const QString kFrameLayer = QStringLiteral("axes");
const QString kGridLayer = QStringLiteral("grid");
}  // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    plot_ = new QCustomPlot(this);
    plot_->setObjectName("chartPlot");
    // Stretch 1 gives the plot all spare height, so the navigation bar keeps its natural height.
    column->addWidget(plot_, 1);
    nav_ = new NavBar(plot_, this);
    column->addWidget(nav_);

    // Many short solid lines: drawn as separate lines rather than one dashed-path polyline,
    // and without antialiasing while the user drags.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->setPlottingHint(QCP::phCacheLabels, true);
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setAutoAddPlottableToLegend(false);
    // Text marks go right above the data layer "main", so they draw over the data and under the
    // legends.
    plot_->addLayer(kMarksLayer, plot_->layer("main"), QCustomPlot::limAbove);
    // Two pictures: the grid, the data, the legends and the zoom box; above them the axes with
    // the highlight and the hover tip (the legends stand inset in the plot area, clear of the
    // axes). A hover tip and a new highlight redraw the top picture, not the thousands of shapes.
    // With a grid on the categories, the grid has a third picture (finish()). Every picture
    // costs a fill and a copy of the whole plot on every redraw, and more on some charts.
    plot_->moveLayer(plot_->layer(kGridLayer), plot_->layer("background"), QCustomPlot::limBelow);
    // Together with the next line this stacks overlay above legend and axes above overlay, which
    // makes the axes layer the topmost.
    plot_->moveLayer(plot_->layer("overlay"), plot_->layer("legend"), QCustomPlot::limAbove);
    plot_->moveLayer(plot_->layer(kFrameLayer), plot_->layer("overlay"), QCustomPlot::limAbove);
    // A buffered layer has its own picture, so replotting only this layer redraws the highlight
    // and the tip over the cached rest.
    plot_->layer(kFrameLayer)->setMode(QCPLayer::lmBuffered);
    plot_->setMouseTracking(true);
    connect(plot_, &QCustomPlot::mouseMove, this, &ChartView::on_mouse_move);
    // The filter exists to catch the mouse leaving the plot (see eventFilter).
    plot_->installEventFilter(this);

    highlight_ = new HighlightOverlay(plot_->xAxis, kFrameLayer);
    marks_ = new TextMarks(plot_->xAxis, plot_->yAxis, kMarksLayer);
    // Marks are prepared after each layout pass, once the axis rect has its size.
    connect(plot_, &QCustomPlot::afterLayout, this, [this] { marks_->prepare(); });
    tip_ = std::make_unique<HoverTip>(plot_, kFrameLayer);
    apply_theme(theme_);
    // apply_theme() runs first because clear() reads theme_ for the axis colours.
    clear();
}

ChartView::~ChartView() = default;

void ChartView::apply_theme(const ChartTheme& theme) {
    theme_ = theme;
    plot_->setBackground(theme.background);
    // Every axis of the one axis rect is themed, including hidden ones such as the right axis.
    for (QCPAxis* a : plot_->axisRect()->axes()) {
        const QPen pen(theme.foreground, 1);
        a->setBasePen(pen);
        a->setTickPen(pen);
        a->setSubTickPen(pen);
        a->setTickLabelColor(theme.foreground);
        a->setLabelColor(theme.foreground);
        a->grid()->setPen(QPen(theme.grid, 0.6, Qt::DashLine));
        // With no zero-line pen, the grid line at 0 looks like the others.
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    plot_->legend->setBrush(theme.background);
    plot_->legend->setTextColor(theme.foreground);
}

void ChartView::clear() {
    hover_.clear();
    // The old tip goes before clearItems() and the new one is made after it, so whatever the new
    // tip puts on the plot survives the clearing.
    tip_.reset();
    // Legends from add_legend are taken out of the inset layout; the plot's built-in legend is
    // only hidden below.
    for (QCPLegend* l : legends_) plot_->axisRect()->insetLayout()->remove(l);
    legends_.clear();
    plot_->clearPlottables();
    plot_->clearItems();
    tip_ = std::make_unique<HoverTip>(plot_, kFrameLayer);
    marks_->clear();
    highlight_->clear();
    plot_->axisRect()->setMinimumMargins(QMargins(0, 0, 0, 0));
    plot_->legend->setVisible(false);
    for (QCPAxis* a : plot_->axisRect()->axes()) {
        // A plain ticker replaces any category or date ticker from the previous chart.
        a->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
        a->setLabel(QString());
        a->setTickLabelRotation(0);
        a->setTickLabelFont(font());
        a->setLabelFont(font());
        a->setTickLabelColor(theme_.foreground);
        a->setLabelColor(theme_.foreground);
        a->setSubTicks(true);
        // Only the bottom and left axes keep a grid.
        a->grid()->setVisible(a == plot_->xAxis || a == plot_->yAxis);
        a->setRange(0, 1);
    }
    show_right_axis(false);
}

void ChartView::show_right_axis(bool show) {
    plot_->yAxis2->setVisible(show);
    plot_->yAxis2->setTickLabels(show);
    plot_->yAxis2->grid()->setVisible(false);
    QList<QCPAxis*> vertical{plot_->yAxis};
    if (show) vertical.append(plot_->yAxis2);
    // Horizontal drag and zoom act on the x axis, vertical ones on the left axis and, when shown,
    // the right axis as well, so both value axes move together.
    plot_->axisRect()->setRangeDragAxes({plot_->xAxis}, vertical);
    plot_->axisRect()->setRangeZoomAxes({plot_->xAxis}, vertical);
}

QSharedPointer<DateTicker> ChartView::set_date_axis(QCPAxis* axis, DateStep step, char sep) {
    return chart::set_date_axis(axis, step, sep);
}

QSharedPointer<CategoryTicker> ChartView::set_category_axis(QCPAxis* axis, const QStringList& labels, double font_pt,
                                                            double rotation) {
    return chart::set_category_axis(axis, labels, font_pt, rotation);
}

void ChartView::set_axis_title(QCPAxis* axis, const QString& title, double font_pt, const QColor& colour, bool bold) {
    axis->setLabel(title);
    QFont f = font();
    f.setPointSizeF(font_pt);
    f.setBold(bold);
    axis->setLabelFont(f);
    axis->setLabelColor(colour.isValid() ? colour : theme_.foreground);
}

QVector<QCPCurve*> ChartView::add_segments(const SegmentCurves& segments, QCPAxis* value_axis,
                                           std::function<QString(int)> text) {
    // A null value axis falls back to the left axis, as in every add_ call below.
    return segments.attach(plot_->xAxis, value_axis ? value_axis : plot_->yAxis, &hover_, std::move(text));
}

QVector<QCPCurve*> ChartView::add_segments(SegmentCurves::Prepared prepared, QCPAxis* value_axis,
                                           std::function<QString(int)> text) {
    return SegmentCurves::attach(std::move(prepared), plot_->xAxis, value_axis ? value_axis : plot_->yAxis, &hover_,
                                 std::move(text));
}

QSharedPointer<QCPGraphDataContainer> graph_points(const QVector<double>& x, const QVector<double>& y) {
    auto points = QSharedPointer<QCPGraphDataContainer>::create();
    // Points beyond the shorter vector are dropped: 5 x values and 3 y values give 3 points.
    const qsizetype n = std::min(x.size(), y.size());
    QVector<QCPGraphData> data(n);
    for (qsizetype i = 0; i < n; ++i) data[i] = QCPGraphData(x[i], y[i]);
    // Points already in key order (one per patient) are not sorted again.
    points->set(data, std::is_sorted(x.begin(), x.begin() + n));
    return points;
}

MarkerGraph* ChartView::add_markers(const QVector<double>& x, const QVector<double>& y, MarkerShape shape, double size,
                                    const QColor& colour, const QString& name, QCPAxis* value_axis) {
    return add_markers(graph_points(x, y), shape, size, colour, name, value_axis);
}

MarkerGraph* ChartView::add_markers(QSharedPointer<QCPGraphDataContainer> points, MarkerShape shape, double size,
                                    const QColor& colour, const QString& name, QCPAxis* value_axis) {
    auto* g = new MarkerGraph(plot_->xAxis, value_axis ? value_axis : plot_->yAxis, shape, size, colour);
    g->setData(std::move(points));
    g->setName(name);
    // stNone means clicks never select these graphs.
    g->setSelectable(QCP::stNone);
    return g;
}

QCPGraph* ChartView::add_line(const QVector<double>& x, const QVector<double>& y, const QPen& pen, const QString& name,
                              QCPAxis* value_axis) {
    return add_line(graph_points(x, y), pen, name, value_axis);
}

QCPGraph* ChartView::add_line(QSharedPointer<QCPGraphDataContainer> points, const QPen& pen, const QString& name,
                              QCPAxis* value_axis) {
    auto* g = plot_->addGraph(plot_->xAxis, value_axis ? value_axis : plot_->yAxis);
    g->setData(std::move(points));
    g->setLineStyle(QCPGraph::lsLine);
    g->setPen(pen);
    g->setName(name);
    g->setSelectable(QCP::stNone);
    return g;
}

TextBox* ChartView::add_text_box(const QString& text, QPointF share, double font_pt, const QColor& fill, double opacity,
                                 Qt::Alignment align) {
    auto* box = new TextBox(plot_, 6);
    box->setClipToAxisRect(false);
    box->position->setType(QCPItemPosition::ptAxisRectRatio);
    // Axis-rect ratios count y from the top, while share counts from the bottom, so y is flipped:
    // share (0.1, 0.9) becomes (0.1, 0.1), near the top-left corner.
    box->position->setCoords(share.x(), 1.0 - share.y());
    box->setPositionAlignment(align);
    box->setText(text);
    QFont f = font();
    f.setPointSizeF(font_pt);
    box->setFont(f);
    box->setColor(Qt::black);
    QColor face = fill;
    // Opacity applies to the fill and the border; the text stays opaque black.
    face.setAlphaF(float(opacity));
    box->setBrush(face);
    QColor edge(Qt::black);
    edge.setAlphaF(float(opacity));
    box->setPen(QPen(edge, 1));
    box->setPadding(QMargins(5, 3, 5, 3));
    box->setSelectable(false);
    return box;
}

void ChartView::choose_marks_early() {
    // Without marks there is nothing to choose, so no layout is forced.
    if (!marks_ || marks_->size() == 0) return;
    // These three layout passes are what a replot would run first; running them by hand gives the
    // axis rect its final size before the marks are chosen.
    plot_->plotLayout()->update(QCPLayoutElement::upPreparation);
    plot_->plotLayout()->update(QCPLayoutElement::upMargins);
    plot_->plotLayout()->update(QCPLayoutElement::upLayout);
    // A new chart shows at once; its marks follow as soon as they are chosen.
    marks_->draw_without_waiting();
    marks_->prepare();
}

TextMarks* ChartView::text_marks(QCPAxis* value_axis) {
    if (!value_axis) value_axis = plot_->yAxis;
    // The marks object is rebuilt for another value axis only while it is empty; once marks exist,
    // callers get the existing object on its original axis.
    if (marks_->size() == 0 && marks_->value_axis() != value_axis) {
        delete marks_;
        marks_ = new TextMarks(plot_->xAxis, value_axis, kMarksLayer);
    }
    return marks_;
}

QCPLegend* ChartView::add_legend(const QList<QCPAbstractPlottable*>& items, Qt::Alignment corner, double font_pt) {
    auto* legend = new QCPLegend;
    // Legends stand in the axis rect's inset layout at the given corner, which clear() later
    // empties.
    plot_->axisRect()->insetLayout()->addElement(legend, corner);
    legend->setLayer("legend");
    QFont f = font();
    f.setPointSizeF(font_pt);
    legend->setFont(f);
    legend->setTextColor(theme_.foreground);
    // An alpha of 220 out of 255 lets the data show faintly through the legend.
    legend->setBrush(QColor(theme_.background.red(), theme_.background.green(), theme_.background.blue(), 220));
    legend->setBorderPen(QPen(theme_.grid));
    for (QCPAbstractPlottable* p : items) p->addToLegend(legend);
    legends_.append(legend);
    return legend;
}

QString ChartView::hover_text_at(const QPointF& pixel) const {
    // Outside the plot area there is no hover text, even when a shape lies near the pixel.
    if (!plot_->axisRect()->rect().contains(pixel.toPoint())) return {};
    const auto hit = hover_.nearest(pixel);
    return hit ? hit->text : QString();
}

bool ChartView::hover_tip_visible() const { return tip_->visible(); }
QString ChartView::hover_tip_text() const { return tip_->text(); }

QString ChartView::coordinate_text(QCPAxis* axis, double coord) const {
    const QSharedPointer<QCPAxisTicker> t = axis->ticker();
    // Category and date axes show their label at the coordinate; other axes give the number with 6
    // significant digits, e.g. 1234567 becomes "1.23457e+06".
    if (auto* c = dynamic_cast<CategoryTicker*>(t.data())) return c->label(coord);
    if (auto* d = dynamic_cast<DateTicker*>(t.data())) return d->label(coord);
    return QString::number(coord, 'g', 6);
}

void ChartView::on_mouse_move(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (plot_->axisRect()->rect().contains(pos.toPoint())) {
        QString text = QStringLiteral("x=%1  y=%2").arg(coordinate_text(plot_->xAxis, plot_->xAxis->pixelToCoord(pos.x())),
                                                          coordinate_text(plot_->yAxis, plot_->yAxis->pixelToCoord(pos.y())));
        if (plot_->yAxis2->visible())
            text += QStringLiteral("  y2=%1").arg(coordinate_text(plot_->yAxis2, plot_->yAxis2->pixelToCoord(pos.y())));
        nav_->set_coordinates(text);
    } else {
        nav_->set_coordinates(QString());
    }
    // The coordinates above still update while a button is held; only the tip is hidden.
    if (event->buttons() != Qt::NoButton) {  // dragging or drawing a zoom box
        tip_->hide();
        return;
    }
    // The nearest hit is looked up only inside the plot area, and a hit with empty text hides the
    // tip.
    const auto hit = plot_->axisRect()->rect().contains(pos.toPoint()) ? hover_.nearest(pos) : std::nullopt;
    if (hit && !hit->text.isEmpty()) tip_->show(*hit);
    else tip_->hide();
}

bool ChartView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave) {
        tip_->hide();
        // Leaving the plot clears both the tip and the coordinate readout.
        nav_->set_coordinates(QString());
    }
    // The event is not consumed, so the plot still receives it.
    return QWidget::eventFilter(watched, event);
}

void ChartView::set_highlight(std::optional<int> index, double label_font_pt) {
    auto* ticker = dynamic_cast<CategoryTicker*>(plot_->xAxis->ticker().data());
    // With no index, no category ticker on the x axis, or an index outside its labels, the
    // highlight, the hidden label and the extra top margin are all removed.
    if (!index || !ticker || *index < 0 || *index >= ticker->labels().size()) {
        highlight_->clear();
        if (ticker) ticker->set_hidden_label(-1);
        plot_->axisRect()->setMinimumMargins(QMargins(0, 0, 0, 0));
        return;
    }
    QFont f = plot_->xAxis->tickLabelFont();
    if (label_font_pt > 0) f.setPointSizeF(label_font_pt);
    highlight_->set(*index, ticker->labels()[*index], f);
    // The ticker leaves this label out because the overlay draws it.
    ticker->set_hidden_label(*index);
    // Room above the plot area for the arrow (a twentieth of the plot height) and its head.
    const int top = int(std::ceil(HighlightOverlay::kArrowShare * plot_->height())) + 8;
    plot_->axisRect()->setMinimumMargins(QMargins(0, top, 0, 0));
}

void ChartView::show_highlight(std::optional<int> index, double label_font_pt) {
    tip_->hide();  // as a drawing from scratch leaves it
    // The margins are saved so a change caused by set_highlight can be detected below.
    const QMargins before = plot_->axisRect()->minimumMargins();
    set_highlight(index, label_font_pt);
    // A new room above the plot area changes the layout.
    if (plot_->axisRect()->minimumMargins() != before) {
        plot_->replot();
        return;
    }
    // Re-preparing the axis rect regenerates the ticks, so the label hidden by set_highlight is
    // left out.
    plot_->axisRect()->update(QCPLayoutElement::upPreparation);  // the ticks again: the highlighted one has its own
    // With a grid on that axis, a grid line follows the highlighted tick.
    if (plot_->xAxis->grid()->visible()) {
        // An unbuffered grid shares a picture with the data, so it cannot be redrawn alone and the
        // whole plot is replotted.
        if (plot_->layer(kGridLayer)->mode() != QCPLayer::lmBuffered) {
            plot_->replot();
            return;
        }
        plot_->layer(kGridLayer)->replot();
    }
    // Otherwise only the top picture, which holds the axes and the highlight, is redrawn.
    plot_->layer(kFrameLayer)->replot();
}

std::optional<int> ChartView::highlight() const {
    // The overlay's index -1 means there is no highlight.
    if (highlight_->index() < 0) return std::nullopt;
    return highlight_->index();
}

void ChartView::finish() {
    // A grid line follows the highlighted category: the grid in a picture of its own, so that a
    // new highlight redraws it without the data. Otherwise one picture fewer to fill and copy.
    plot_->layer(kGridLayer)->setMode(plot_->xAxis->grid()->visible() ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
    plot_->replot();  // lays the axis rect out, so the ranges below are those shown
    // The home view is taken after the replot, so it records the ranges actually on screen.
    nav_->set_home();
}

void ChartView::replot() { plot_->replot(); }

}  // namespace corvane::chart
