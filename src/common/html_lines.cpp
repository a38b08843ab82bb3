#include "common/html_lines.h"

namespace corvane::html {

void add_hline(Figure& figure, double y, const QString& colour, const QString& dash, const QString& label) {
    QJsonObject line;
    line.insert("type", QStringLiteral("line"));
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

}  // namespace corvane::html
