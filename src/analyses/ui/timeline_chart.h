#pragma once
// Draws the drug timeline on a chart view: per patient, on a date axis, one vertical line per
// active period of each elementary interval (side by side where periods overlap), dashed gap
// lines, the red enrollment curve, hover texts on the period lines, the legend "Legenda" below
// the plot in 6 columns, the title and the highlighted patient.
#include <QPointer>

#include <memory>
#include <optional>

#include "analyses/timeline_model.h"
#include "common/chart_view.h"
#include "common/swatch_legend.h"

class QListWidget;

namespace corvane {

class TimelineChart {
public:
    // Sets the figure's fixed frame on the view: margins as shares of its size, the legend.
    explicit TimelineChart(chart::ChartView* view);
    ~TimelineChart();
    TimelineChart(const TimelineChart&) = delete;
    TimelineChart& operator=(const TimelineChart&) = delete;

    // Clears the view and draws from scratch.
    void draw(std::shared_ptr<const Timeline> t, const DrugLabels& labels, std::optional<std::size_t> highlight);
    // Moves the highlight on the chart as drawn (nothing else is drawn again).
    void show_highlight(std::optional<std::size_t> highlight);
    void clear();

    chart::ChartView* view() const { return view_; }
    // A scrolling list beside the plot (in `panel`) that takes the legend's entries when they are
    // too many to stand under the plot without covering the axis.
    void set_side_legend(QWidget* panel, QListWidget* list);
    bool legend_beside() const { return side_panel_ && side_panel_->isVisibleTo(side_panel_->parentWidget()); }
    chart::SwatchLegend* legend() const { return legend_; }
    QCPItemText* title() const { return title_; }
    // Lines drawn by the last drawing: period lines and gap lines.
    std::size_t period_lines() const { return period_lines_; }
    std::size_t gap_lines() const { return gap_lines_; }

private:
    // Round ends cost a stroked line each; where the patients stand closer than a line's width
    // the ends cannot be seen, and the lines are drawn flat (as filled rectangles, many times
    // faster). Runs whenever the x range changes.
    void update_caps();

    chart::ChartView* view_;
    QVector<QPointer<QCPCurve>> period_curves_;
    QMetaObject::Connection caps_connection_;
    chart::SwatchLegend* legend_;
    QPointer<QWidget> side_panel_;
    QPointer<QListWidget> side_list_;
    QCPItemText* title_ = nullptr;
    std::shared_ptr<const Timeline> timeline_;
    std::size_t period_lines_ = 0, gap_lines_ = 0;
};

}  // namespace corvane
