#pragma once
// The adherence chart as an interactive HTML chart: per-patient PDC bars and persistence on a
// secondary axis, patients in chart order on a category axis, and the population's mean PDC.
#include "analyses/adherence_model.h"
#include "common/html_figure.h"

namespace corvane {

html::Figure adherence_figure(const Adherence& a);

}  // namespace corvane
