#pragma once
// Reference lines on an interactive chart: a horizontal line across the whole plot area at a
// value of the y axis, with an optional label at its top left; thin guide lines in one trace.
#include "common/html_figure.h"

namespace corvane::html {

// dash: "solid", "dash", "dot", "dashdot". An empty label adds no text.
void add_hline(Figure& figure, double y, const QString& colour, const QString& dash, const QString& label = {});

// Gray dashed upright lines, 1 wide, without legend entry or hover (lead-ins, gaps between
// periods) at categories of the x axis between two dates, all in one trace: a null between two
// lines breaks them. The page draws them in one path (Trace::drawn_in_bulk), not an element each.
class GuideLines {
public:
    void add(const std::string& category, std::int64_t from_ms, std::int64_t to_ms);
    // Adds the trace when there is a line.
    void add_to(Figure& figure) &&;

private:
    Column x_ = Column::texts(), y_ = Column::dates();
};

}  // namespace corvane::html
