/*
 * Builds reference lines on a Figure. add_hline appends one layout shape across the plot's width
 * at a y value, with an optional label annotation. GuideLines gathers upright segments into two
 * columns, which add_to moves into one scatter trace.
 */
#include "common/html_lines.h"

namespace corvane::html {

void add_hline(Figure& figure, double y, const QString& colour, const QString& dash, const QString& label) {
    QJsonObject line;
    line.insert("type", QStringLiteral("line"));
    // With xref "x domain", x0 0 and x1 1 span the whole plot width, whatever the x range.
    line.insert("xref", QStringLiteral("x domain"));
    line.insert("x0", 0);
    line.insert("x1", 1);
    line.insert("yref", QStringLiteral("y"));
    line.insert("y0", y);
    line.insert("y1", y);
    set_path(line, "line.color", colour);
    set_path(line, "line.dash", dash);
    QJsonArray shapes = figure.get("shapes").toArray();
    shapes.append(line);
    figure.set("shapes", shapes);
    if (!label.isEmpty())
        figure.annotate(Annotation::at(0, y, label).refs("x domain", "y").anchor("left", "bottom").arrow(false));
}

void GuideLines::add(const std::string& category, std::int64_t from_ms, std::int64_t to_ms) {
    // A null goes only between lines. For example, lines at A and then B give x: A, A, null, B, B.
    if (!x_.empty()) {
        x_.add_null();
        y_.add_null();
    }
    x_.add_text(category);
    x_.add_text(category);
    y_.add_date(from_ms);
    y_.add_date(to_ms);
}

void GuideLines::add_to(Figure& figure) && {
    if (x_.empty()) return;
    figure.add(Trace::scatter("lines")
                   .x(std::move(x_))
                   .y(std::move(y_))
                   .line("gray", 1, "dash")
                   .showlegend(false)
                   .no_hover()
                   .drawn_in_bulk());
}

}  // namespace corvane::html
