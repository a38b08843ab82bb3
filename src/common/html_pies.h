#pragma once
// Pie panels on an interactive chart: several pies side by side, each in its own share of the
// page's width with its title centred above it.
#include <QStringList>

#include "common/html_figure.h"

namespace corvane::html {

// Places the pie in panel `index` of `count` equal panels in one row (a tenth of the width
// between panels).
Trace& in_pie_panel(Trace& pie, int index, int count);
// The panel titles, one per panel, as annotations above the panels.
void pie_panel_titles(Figure& figure, const QStringList& titles);

}  // namespace corvane::html
