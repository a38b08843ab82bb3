/*
 * Derives the Kaplan–Meier figure's shared month axis, its numbers-at-risk table and its legend
 * texts from a finished KmAnalysis. km_risk_table takes the axis from km_axis, so the table's
 * columns stand at the axis ticks.
 */
#include "analyses/km_figure.h"

#include <algorithm>
#include <cmath>

#include "data/value_text.h"

namespace corvane {

KmAxis km_axis(const KmAnalysis& a) {
    double last = 0;
    for (const auto& g : a.groups)
        if (!g.steps.empty()) last = std::max(last, g.steps.back().time);
    KmAxis axis;
    axis.ticks.push_back(0);
    // Non-positive times are skipped because 0 is already the first tick. The loop stops after the
    // first time at or beyond the last step, so times 3, 6, 12, 24 with a last step at 10 give
    // ticks 0, 3, 6, 12.
    for (double t : a.times) {
        if (t <= 0) continue;
        axis.ticks.push_back(t);
        if (t >= last) break;
    }
    axis.hi = std::max(axis.ticks.back(), last);
    // With no steps and no positive time, hi would equal lo, so it is widened to lo + 1.
    if (axis.hi <= axis.lo) axis.hi = axis.lo + 1;
    return axis;
}

KmRiskTable km_risk_table(const KmAnalysis& a, const KmAxis& axis) {
    KmRiskTable t;
    t.times = axis.ticks;
    for (const auto& g : a.groups) {
        t.groups.push_back(g.name);
        std::vector<long> row;
        const auto at = km_at_times(g, axis.ticks);
        // km_at_times returns nothing for a group without steps, and then every tick reads 0 at
        // risk.
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) row.push_back(i < at.size() ? at[i].n_risk : 0);
        t.n_risk.push_back(std::move(row));
    }
    return t;
}

std::string km_legend_text(const KmCurve& c) { return c.name + " (n=" + std::to_string(c.n) + ")"; }

std::string km_logrank_text(const KmLogrank& l) {
    // Below 0.001 the text switches to an inequality instead of rounding to 0.000.
    if (l.p < 0.001) return "Log-rank p < 0.001";
    return "Log-rank p = " + fixed(l.p, 3);
}

std::string km_median_text(const KmMedian& m) {
    auto v = [](const std::optional<double>& x) { return x ? fixed(*x, 1) : std::string("NR"); };
    const std::string interval = " (IC 95%: " + v(m.lower) + "–" + v(m.upper) + ")";
    // The interval is printed in both cases, with "NR" for any limit that is never reached.
    if (!m.time) return "Mediana non raggiunta" + interval;
    return "Mediana: " + v(m.time) + " mesi" + interval;
}

}  // namespace corvane
