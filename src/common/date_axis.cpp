/*
 * Computes tick positions for date axes whose coordinates are milliseconds, and feeds them to
 * QCustomPlot through DateTicker. On each redraw generate() clamps the visible range and estimates
 * from the label font and axis rect how many labels fit. It then asks choose_date_step for a step
 * near the preferred one and emits the ticks of date_ticks with dd-mm-yyyy labels. Month steps are
 * aligned on a month count from year 0 and day steps on day numbers, so ticks stay on the same
 * dates while panning.
 */
#include "common/date_axis.h"

#include <algorithm>
#include <cmath>

#include "data/dates.h"

namespace corvane::chart {

namespace {

// From finest to coarsest.
const DateStep kSteps[] = {{0, 1},  {0, 2},  {0, 7},  {0, 14}, {1, 0},  {2, 0},   {3, 0},
                           {6, 0},  {12, 0}, {24, 0}, {60, 0}, {120, 0}, {240, 0}, {600, 0}};

// Each month gets one integer, so stepping by N months is plain addition.
std::int64_t month_index(std::int64_t ms) {
    const CivilDate d = civil_from_days(day_number(ms));
    return static_cast<std::int64_t>(d.year) * 12 + (d.month - 1);
}

std::int64_t month_start(std::int64_t index) {
    // Floor division by 12, so negative indexes fall in the year before: index -1 gives y = -1 and
    // m = 12.
    const std::int64_t y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const unsigned m = static_cast<unsigned>(index - y * 12) + 1;
    return make_datetime(static_cast<int>(y), m, 1);
}

// Rounds toward minus infinity where C++ truncates toward zero: floor_div(-7, 6) is -2, not -1, so
// the first aligned tick never starts after lo.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::vector<std::int64_t> date_ticks(std::int64_t lo, std::int64_t hi, DateStep step) {
    std::vector<std::int64_t> out;
    if (hi < lo) return out;
    if (step.months > 0) {
        // Months counted from year 0, so a 6-month step gives January and July.
        std::int64_t m = floor_div(month_index(lo), step.months) * step.months;
        // The 100000 cap bounds the loop on a huge range; aligned ticks before lo are skipped, not
        // emitted.
        for (; out.size() < 100000; m += step.months) {
            const std::int64_t t = month_start(m);
            if (t > hi) break;
            if (t >= lo) out.push_back(t);
        }
    } else if (step.days > 0) {
        std::int64_t d = floor_div(day_number(lo), step.days) * step.days;
        for (; out.size() < 100000; d += step.days) {
            // Each day tick stands at the start of its day number.
            const std::int64_t t = d * kMsPerDay;
            if (t > hi) break;
            if (t >= lo) out.push_back(t);
        }
    }
    return out;
}

namespace {
// Tick count of a step over the range, without building the ticks.
double approx_count(std::int64_t lo, std::int64_t hi, DateStep s) {
    const double days = double(hi - lo) / kMsPerDay;
    return s.months > 0 ? days / (30.44 * s.months) : days / s.days;
}
}  // namespace

DateStep choose_date_step(std::int64_t lo, std::int64_t hi, DateStep preferred, int max_ticks) {
    max_ticks = std::max(max_ticks, 2);
    const auto fits = [&](DateStep s) {
        // The cheap estimate turns down a step that would give more than twice the allowed ticks
        // before any are built; 1 means too many, -1 fewer than two, 0 a fit.
        if (approx_count(lo, hi, s) > 2.0 * max_ticks + 2) return 1;  // surely too many
        const auto n = date_ticks(lo, hi, s).size();
        return n < 2 ? -1 : (n > std::size_t(max_ticks) ? 1 : 0);
    };
    const int verdict = fits(preferred);
    if (verdict == 0) return preferred;
    const int count = int(std::size(kSteps));
    int at = 0;
    while (at < count && (kSteps[at].months * 31 + kSteps[at].days) < (preferred.months * 31 + preferred.days)) ++at;
    if (verdict < 0) {
        // Too few: finer steps, down to one day (which may still give one tick).
        for (int i = at - 1; i >= 0; --i)
            if (fits(kSteps[i]) >= 0) return kSteps[i];
        return kSteps[0];
    }
    for (int i = at; i < count; ++i)
        if (fits(kSteps[i]) <= 0 && !(kSteps[i] == preferred)) return kSteps[i];
    return kSteps[count - 1];
}

DateTicker::DateTicker(QCPAxis* axis, DateStep preferred, char sep) : axis_(axis), preferred_(preferred), sep_(sep) {}

QString DateTicker::label(double coord) const {
    return QString::fromStdString(format_dd_mm_yyyy(static_cast<std::int64_t>(std::llround(coord)), sep_));
}

void DateTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                          QVector<double>* subTicks, QVector<QString>* tickLabels) {
    ticks.clear();
    if (subTicks) subTicks->clear();
    if (tickLabels) tickLabels->clear();
    // Beyond year +-100000 the calendar arithmetic has no meaning for a chart.
    constexpr double kLimit = 3.0e15;
    const double lo = std::max(range.lower, -kLimit), hi = std::min(range.upper, kLimit);
    // This also rejects an empty range and NaN bounds.
    if (!(hi > lo)) return;
    // Room for one label: its height along a vertical axis, its width along a horizontal one.
    int max_ticks = 8;
    if (axis_ && axis_->axisRect()) {
        const QFontMetrics fm(axis_->tickLabelFont());
        const bool vertical = axis_->orientation() == Qt::Vertical;
        // With an axis rect 800 pixels wide and a label 70 pixels wide, extent is 91 and at most 8
        // ticks fit.
        const double extent = vertical ? fm.height() * 1.8 : fm.horizontalAdvance(QStringLiteral("00-00-0000")) * 1.3;
        const double length = vertical ? axis_->axisRect()->height() : axis_->axisRect()->width();
        max_ticks = std::max(2, int(length / std::max(extent, 1.0)));
    }
    // Whole milliseconds inside the range, so no tick falls outside it.
    const auto a = static_cast<std::int64_t>(std::ceil(lo)), b = static_cast<std::int64_t>(std::floor(hi));
    const DateStep step = choose_date_step(a, b, preferred_, max_ticks);
    for (std::int64_t t : date_ticks(a, b, step)) {
        ticks.append(double(t));
        if (tickLabels) tickLabels->append(label(double(t)));
    }
}

QSharedPointer<DateTicker> set_date_axis(QCPAxis* axis, DateStep preferred, char sep) {
    QSharedPointer<DateTicker> t(new DateTicker(axis, preferred, sep));
    axis->setTicker(t);
    return t;
}

}  // namespace corvane::chart
