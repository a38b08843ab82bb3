#pragma once
// Stacked bars on a chart view: several series over the same category positions, each bar
// resting on the one below it, and the total of each stack written above it.
#include <qcustomplot.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

namespace corvane::chart {

class ChartView;

struct BarSeries {
    QString name;
    QVector<double> values;  // one per position
    QColor colour;
};

// The first series stands at the bottom. Keys are the category positions (0, 1, 2 ...).
QList<QCPBars*> add_stacked_bars(ChartView& view, const QVector<double>& keys, const QList<BarSeries>& series,
                                 double width);
// Each text centred above its position, resting on the given height (the top of the stack), in
// the given font size; the value axis grows so that the texts stay inside the plot area.
void add_bar_totals(ChartView& view, const QVector<double>& keys, const QVector<double>& tops, const QStringList& texts,
                    double font_pt);

}  // namespace corvane::chart
