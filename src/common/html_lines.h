#pragma once
// Reference lines on an interactive chart: a horizontal line across the whole plot area at a
// value of the y axis, with an optional label at its top left.
#include "common/html_figure.h"

namespace corvane::html {

// dash: "solid", "dash", "dot", "dashdot". An empty label adds no text.
void add_hline(Figure& figure, double y, const QString& colour, const QString& dash, const QString& label = {});

}  // namespace corvane::html
