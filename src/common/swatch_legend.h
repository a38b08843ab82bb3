#pragma once
// A legend drawn outside the plot area, below it: a title over entries laid out in a fixed
// number of columns, each a swatch (a line of its own colour, width and dash, optionally with a
// circle marker) and a text. It holds no plottables, so it lists colours that no single
// plottable carries (one entry per drug or dose over thousands of lines). Its top centre stands
// at the middle of the plot area's width, a share of the plot area's height under its lower edge,
// and never higher than the bottom axis's tick labels and title reach (long codes turned upright
// push the title down).
#include <qcustomplot.h>

#include <QColor>
#include <QString>

#include <vector>

namespace corvane::chart {

struct SwatchEntry {
    QString text;
    QColor colour;
    double line_width = 5;  // pixels
    Qt::PenStyle pen = Qt::SolidLine;
    double marker = 0;  // circle diameter in pixels; 0: none
};

class SwatchLegend : public QCPLayerable {
public:
    SwatchLegend(QCustomPlot* plot, const QString& layer = QStringLiteral("legend"));

    void set(const QString& title, std::vector<SwatchEntry> entries, int columns, const QFont& font);
    void clear();
    void set_offset_share(double share) { offset_share_ = share; }
    const QString& title() const { return title_; }
    const std::vector<SwatchEntry>& entries() const { return entries_; }
    int columns() const { return columns_; }
    // Where the legend's box stands in widget pixels (empty when there is nothing to show).
    QRectF box() const;
    // How far below the plot area the bottom axis draws: ticks, tick labels and its title.
    static double axis_reach(const QCPAxis* axis);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    struct Layout {
        double swatch, gap, row_height, title_height;
        std::vector<double> column_widths;
    };
    Layout layout() const;

    QString title_;
    std::vector<SwatchEntry> entries_;
    int columns_ = 1;
    QFont font_;
    double offset_share_ = 0.22;
};

// Keeps the plot area's margins at fixed shares of the widget's size (left, right, top, bottom),
// through resizes; the automatic margins are turned off while it is installed.
class ShareMargins : public QObject {
public:
    ShareMargins(QCustomPlot* plot, double left, double right, double top, double bottom);
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCustomPlot* plot_;
    double left_, right_, top_, bottom_;
};

}  // namespace corvane::chart
