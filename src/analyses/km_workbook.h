#pragma once
// The workbook of the Kaplan–Meier figure, holding exactly what it draws: "Stime" (every step of
// every curve), "A rischio" (the numbers-at-risk table at the axis ticks) and "Mediane" (the
// medians with their intervals, and the log-rank test when there are groups).
#include <string>

#include "analyses/km_analysis.h"
#include "analyses/km_figure.h"

namespace corvane {

void export_km_workbook(const KmAnalysis& a, const KmAxis& axis, const std::string& path);

}  // namespace corvane
