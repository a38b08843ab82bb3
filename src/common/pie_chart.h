#pragma once
// A pie chart drawn inside a window: one slice per value, the first starting at a given angle
// and the others following counter-clockwise, each with its label outside the pie and its own
// text (a share, a count) inside it, and a title above.
#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace corvane::chart {

struct PieSlice {
    QString label;   // outside the pie
    double value;
    QColor colour;
    QString text;    // inside the slice
};

class PieChart : public QWidget {
    Q_OBJECT
public:
    explicit PieChart(QWidget* parent = nullptr);

    void set_title(const QString& title);
    // start_degrees: where the first slice begins, counter-clockwise from three o'clock (90: at
    // the top).
    void set_slices(std::vector<PieSlice> slices, double start_degrees = 90);

    const QString& title() const { return title_; }
    const std::vector<PieSlice>& slices() const { return slices_; }
    // Where slice i begins and how far it reaches, in degrees counter-clockwise.
    std::pair<double, double> slice_angles(std::size_t i) const;

    QSize sizeHint() const override { return {384, 288}; }  // 4 x 3 inches at 96 dpi
    // Keeps the 4 : 3 shape when the layout widens it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w * 3 / 4; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::vector<PieSlice> slices_;
    double start_ = 90;
};

}  // namespace corvane::chart
