#pragma once
// The Kaplan–Meier figure: one step curve per group with its shaded interval, censor ticks
// (with the count beside them where several patients are censored at one time), a dashed line
// at the median, the legend with the log-rank p, and under the x axis the numbers-at-risk
// table, whose columns stand at the axis ticks: both parts share one ticker and one range.
#include <QString>
#include <QWidget>

#include "analyses/km_analysis.h"
#include "analyses/km_figure.h"

class QCustomPlot;
class QCPAxisRect;

namespace corvane {

class KmChart : public QWidget {
    Q_OBJECT
public:
    explicit KmChart(QWidget* parent = nullptr);

    // Draws from scratch; an analysis without patients leaves an empty figure with a note.
    void draw(const KmAnalysis& a);
    QCustomPlot* plot() const { return plot_; }
    QCPAxisRect* curve_rect() const;
    QCPAxisRect* table_rect() const { return table_rect_; }
    const KmAxis& axis() const { return axis_; }
    const KmRiskTable& risk_table() const { return risk_; }

    // The figure with its table, written atomically: PNG at 300 dpi, SVG and PDF, each skipped
    // when its path is empty. Throws with an Italian message.
    void save_figure(const QString& png, const QString& svg, const QString& pdf);

private:
    QCustomPlot* plot_;
    QCPAxisRect* table_rect_ = nullptr;
    KmAxis axis_;
    KmRiskTable risk_;
};

// The figure of an analysis drawn off screen and written as save_figure writes it (for
// corvane-cli); needs a QApplication.
void write_km_figure(const KmAnalysis& a, const QString& png, const QString& svg, const QString& pdf);

}  // namespace corvane
