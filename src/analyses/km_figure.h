#pragma once
// What the Kaplan–Meier figure draws, apart from any widget: one x axis (months) for the curves
// and for the numbers-at-risk table under them, whose columns stand at the axis's ticks, and
// the texts of its legend.
#include <string>
#include <vector>

#include "analyses/km_analysis.h"

namespace corvane {

// The x axis shared by the curves and the table: from `lo` to `hi`, ticks at 0 and at the chosen
// times up to the first one at or beyond the last observed time (the axis ends there).
struct KmAxis {
    double lo = 0, hi = 1;
    std::vector<double> ticks;
};
KmAxis km_axis(const KmAnalysis& a);

// Patients at risk at each tick, one row per group.
struct KmRiskTable {
    std::vector<double> times;
    std::vector<std::string> groups;
    std::vector<std::vector<long>> n_risk;  // [group][time]
};
KmRiskTable km_risk_table(const KmAnalysis& a, const KmAxis& axis);

// "{name} (n={n})", and the log-rank line "Log-rank p = {p}" (p < 0.001 as "p < 0.001").
std::string km_legend_text(const KmCurve& c);
std::string km_logrank_text(const KmLogrank& l);
// "Mediana: {m} mesi (IC 95%: {lo}–{hi})", or "Mediana non raggiunta (IC 95%: …)"; a limit
// not reached reads "NR".
std::string km_median_text(const KmMedian& m);

}  // namespace corvane
