#pragma once
// The cohort's two interactive HTML charts: the yearly caseload as stacked bars with the totals
// above them, and the distribution pies of sex and PDD variability side by side.
#include "analyses/cohort_model.h"
#include "common/html_figure.h"

namespace corvane {

inline constexpr const char* kSexColours[] = {"#ff9999", "#66b3ff"};
// ColorBrewer Set3, the colours of the PDD variability pie in the window.
inline constexpr const char* kSet3Colours[] = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462",
                                               "#b3de69", "#fccde5", "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};
inline constexpr const char* kPrevalentColour = "#4CAF50";
inline constexpr const char* kIncidentColour = "#81C784";

html::Figure yearly_figure(const std::vector<YearRow>& rows);
html::Figure distribution_figure(const CohortResult& r);

// Whether each pie has something to show: patients with a sex value; shares summing above 0.
bool has_sex_pie(const CohortResult& r);
bool has_pdd_pie(const CohortResult& r);

}  // namespace corvane
