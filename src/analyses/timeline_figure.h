#pragma once
// The drug timeline as an interactive HTML chart: one floating bar per active period of every
// elementary interval (side by side where periods overlap), dashed gap lines, legend entries
// that group the bars of one drug or one dose, hover boxes with the period and the interval's
// duration, and the enrollment curve.
#include "analyses/timeline_model.h"
#include "common/html_figure.h"

namespace corvane {

// Hover template of a bar over its data row (code, drug text, start, end, auto, duration).
inline constexpr const char* kTimelineBarHover =
    "<b>Paziente:</b> %{customdata[0]}<br><b>Farmaco:</b> %{customdata[1]}<br><b>Inizio:</b> "
    "%{customdata[2]}<br><b>Fine:</b> %{customdata[3]}<br><b>Durata:</b> %{customdata[5]}<br>"
    "<b>Auto-Estensione:</b> %{customdata[4]}<extra></extra>";

// `t` built with TimelineView::Export (gap rule only, raw doses) in the drawn patient order.
html::Figure timeline_figure(const Timeline& t, const DrugLabels& labels);

}  // namespace corvane
