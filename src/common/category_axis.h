#pragma once
// Category axes: one position per item (0, 1, 2 ...) labelled with its text, e.g. one tick per
// patient labelled with its code, turned 90 degrees. When the labels in view would overlap,
// only every k-th position (k fixed for the zoom level, so labels stay put while panning) is
// labelled; zooming in shows them all.
#include <qcustomplot.h>

#include <QStringList>

namespace corvane::chart {

class CategoryTicker : public QCPAxisTicker {
public:
    CategoryTicker(QCPAxis* axis, QStringList labels);
    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

    const QStringList& labels() const { return labels_; }
    QString label(double coord) const;
    // A position whose label is drawn by someone else (the highlight): its tick stays, its
    // text is left out. -1 for none.
    void set_hidden_label(int index) { hidden_ = index; }
    int hidden_label() const { return hidden_; }
    // The step k used by the last generate().
    int last_step() const { return last_step_; }

private:
    QCPAxis* axis_;
    QStringList labels_;
    int hidden_ = -1;
    int last_step_ = 1;
    double label_extent_ = -1;  // pixels one label needs along the axis
    QFont extent_font_;
    double extent_rotation_ = 0;
};

// Puts a category ticker on the axis with its labels at font_pt points, turned by rotation
// degrees (-90: reading upwards, as on a bottom axis of patient codes), and a range that
// shows every position with half a step of room.
QSharedPointer<CategoryTicker> set_category_axis(QCPAxis* axis, const QStringList& labels, double font_pt,
                                                 double rotation = -90);

}  // namespace corvane::chart
