#pragma once
// The cohort's charts inside the results mask: the sex and the PDD variability pies, and the
// yearly caseload as stacked bars with the totals above them.
#include <vector>

#include "analyses/cohort_model.h"
#include "common/chart_view.h"
#include "common/pie_chart.h"

namespace corvane {

// Slices of the sex pie: larger counts first, #ff9999 and #66b3ff in turn, "{p}%\n({v})".
std::vector<chart::PieSlice> sex_pie_slices(const CohortResult& r);
// Slices of the variability pie: "var={k}", the share with one decimal, Set3 colours in turn.
std::vector<chart::PieSlice> pdd_pie_slices(const CohortResult& r);

// Prevalenti at the bottom, Incidenti on top, one bar per year as a text category, the totals
// above the bars.
void draw_yearly_chart(chart::ChartView& view, const std::vector<YearRow>& rows);

}  // namespace corvane
