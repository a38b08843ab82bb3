#pragma once
// Date axes of the charts, horizontal or vertical. A date on a chart axis is its date-time in
// milliseconds since 1970 as a double, as the tables hold it.
//
// Ticks stand on the first day of a month, one every N months (6 in the enrollment curve),
// labelled dd-mm-yyyy. When zooming leaves fewer than two such ticks in view the step becomes
// finer (months, then days); when there would be more ticks than fit, it becomes coarser.
#include <qcustomplot.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::chart {

inline double date_coord(std::int64_t ms) { return static_cast<double>(ms); }

// A tick step: so many months (ticks on the 1st) or, when months is 0, so many days.
struct DateStep {
    int months = 0;
    int days = 0;
    bool operator==(const DateStep&) const = default;
};

// Tick positions of one step inside [lo, hi], ascending.
std::vector<std::int64_t> date_ticks(std::int64_t lo, std::int64_t hi, DateStep step);
// The step to use: the preferred one when it gives between 2 and max_ticks ticks in the range,
// otherwise the nearest finer (too few) or coarser (too many) step that does.
DateStep choose_date_step(std::int64_t lo, std::int64_t hi, DateStep preferred, int max_ticks);

class DateTicker : public QCPAxisTicker {
public:
    // sep is the separator of the dd-mm-yyyy labels.
    explicit DateTicker(QCPAxis* axis, DateStep preferred = {6, 0}, char sep = '-');
    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;
    QString label(double coord) const;

private:
    QCPAxis* axis_;
    DateStep preferred_;
    char sep_;
};

// Puts a date ticker on the axis and returns it.
QSharedPointer<DateTicker> set_date_axis(QCPAxis* axis, DateStep preferred = {6, 0}, char sep = '-');

}  // namespace corvane::chart
