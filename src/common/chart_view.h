#pragma once
// The chart canvas of the tools: a QCustomPlot with its navigation bar under it, a date or
// category axis on either side, a second y axis on the right, segment curves, markers, text
// boxes, many small text marks, hover annotations on chosen plottables and the highlight of
// one category. Tools draw from scratch: clear(), add what they need, then finish().
#include <qcustomplot.h>

#include <QWidget>

#include <memory>
#include <optional>

#include "common/category_axis.h"
#include "common/date_axis.h"
#include "common/highlight.h"
#include "common/hover.h"
#include "common/markers.h"
#include "common/nav_bar.h"
#include "common/segment_curves.h"
#include "common/text_marks.h"

namespace corvane::chart {

// Colours of the figure. The plot stays light by default (the charts' own colours, such as a
// black enrollment curve, are chosen for a white figure), while the bar around it follows the
// application's dark palette.
struct ChartTheme {
    QColor background = Qt::white;
    QColor foreground = Qt::black;  // axes, tick labels, titles
    QColor grid = QColor(0xd3, 0xd3, 0xd3);
    static ChartTheme light() { return {}; }
    static ChartTheme dark() { return {QColor(0x26, 0x26, 0x26), QColor(0xe0, 0xe0, 0xe0), QColor(0x55, 0x55, 0x55)}; }
};

// The points of a graph, in key order: made without a plot, so on any thread (a load's worker).
QSharedPointer<QCPGraphDataContainer> graph_points(const QVector<double>& x, const QVector<double>& y);

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    QCustomPlot* plot() const { return plot_; }
    NavBar* nav_bar() const { return nav_; }
    QCPAxis* x_axis() const { return plot_->xAxis; }
    QCPAxis* y_axis() const { return plot_->yAxis; }
    QCPAxis* y2_axis() const { return plot_->yAxis2; }

    void apply_theme(const ChartTheme& theme);

    // Removes every plottable, item, text mark, hover text, extra legend and the highlight, and
    // puts the axes back to plain numbers without titles; the second y axis is hidden.
    void clear();
    // Shows the second y axis on the right, with its own ticks, sharing the x axis; pan and
    // zoom move it with the others.
    void show_right_axis(bool show = true);

    QSharedPointer<DateTicker> set_date_axis(QCPAxis* axis, DateStep step = {6, 0}, char sep = '-');
    QSharedPointer<CategoryTicker> set_category_axis(QCPAxis* axis, const QStringList& labels, double font_pt,
                                                     double rotation = -90);
    void set_axis_title(QCPAxis* axis, const QString& title, double font_pt = 10, const QColor& colour = {},
                        bool bold = false);

    // Segment curves on the x axis and the given value axis; segments with a hover tag answer
    // hover with text(tag).
    QVector<QCPCurve*> add_segments(const SegmentCurves& segments, QCPAxis* value_axis = nullptr,
                                    std::function<QString(int)> text = {});
    // The same from lines prepared apart (SegmentCurves::prepare).
    QVector<QCPCurve*> add_segments(SegmentCurves::Prepared prepared, QCPAxis* value_axis = nullptr,
                                    std::function<QString(int)> text = {});
    // Markers without lines at (x, y); size in pixels.
    MarkerGraph* add_markers(const QVector<double>& x, const QVector<double>& y, MarkerShape shape, double size,
                          const QColor& colour, const QString& name = {}, QCPAxis* value_axis = nullptr);
    MarkerGraph* add_markers(QSharedPointer<QCPGraphDataContainer> points, MarkerShape shape, double size,
                             const QColor& colour, const QString& name = {}, QCPAxis* value_axis = nullptr);
    // A polyline through (x, y) (NaN leaves a gap), optionally with markers.
    QCPGraph* add_line(const QVector<double>& x, const QVector<double>& y, const QPen& pen, const QString& name = {},
                       QCPAxis* value_axis = nullptr);
    QCPGraph* add_line(QSharedPointer<QCPGraphDataContainer> points, const QPen& pen, const QString& name = {},
                       QCPAxis* value_axis = nullptr);
    // A rounded box with text at a position given as shares of the plot area measured from its
    // lower-left corner (0.8, 0.02: near the bottom, four fifths to the right); align says which
    // corner of the box stands there.
    TextBox* add_text_box(const QString& text, QPointF share, double font_pt, const QColor& fill = Qt::white,
                          double opacity = 0.6, Qt::Alignment align = Qt::AlignLeft | Qt::AlignBottom);
    // Many small texts at plot coordinates on the x axis and the value axis.
    TextMarks* text_marks(QCPAxis* value_axis = nullptr);
    // Lays the chart out as its next drawing will and starts choosing the text marks for that
    // view on another thread (when they are many), while the rest is attached. That drawing
    // does not wait for them: the chart shows at once, and is drawn again with its marks as
    // soon as they are chosen.
    void choose_marks_early();
    // A legend in a corner of the plot area holding the given plottables.
    QCPLegend* add_legend(const QList<QCPAbstractPlottable*>& items, Qt::Alignment corner, double font_pt = 9);

    HoverIndex& hover() { return hover_; }
    // What the hover tip shows for a pointer at a widget pixel of the plot (empty: nothing).
    QString hover_text_at(const QPointF& pixel) const;
    bool hover_tip_visible() const;
    QString hover_tip_text() const;

    // Marks one position of the bottom category axis: red arrow above the plot area and red
    // bold tick label (label_font_pt, negative: the axis's size). nullopt removes it.
    void set_highlight(std::optional<int> index, double label_font_pt = -1);
    // The same, redrawn at once: only the axes, the highlight and the hover tip when the layout
    // stays and no grid line follows the bottom axis's ticks; otherwise the whole plot (what is
    // drawn stays: nothing is built again).
    void show_highlight(std::optional<int> index, double label_font_pt = -1);
    std::optional<int> highlight() const;
    HighlightOverlay* highlight_overlay() const { return highlight_; }

    // Ends a drawing: the current ranges become the full view of the navigation bar, and the
    // chart is redrawn.
    void finish();
    void replot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_mouse_move(QMouseEvent* event);
    QString coordinate_text(QCPAxis* axis, double coord) const;
    void make_overlays();

    QCustomPlot* plot_;
    NavBar* nav_;
    HoverIndex hover_;
    std::unique_ptr<HoverTip> tip_;
    HighlightOverlay* highlight_ = nullptr;
    TextMarks* marks_ = nullptr;
    QList<QCPLegend*> legends_;
    ChartTheme theme_;
};

}  // namespace corvane::chart
