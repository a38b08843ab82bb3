#pragma once
// An interactive chart as a plotly figure: traces (scatter lines and markers, bars, floating
// bars on a date axis, pies), a layout and annotations, serialised as the JSON that
// Plotly.newPlot takes. Only the figure is built here; html_page.h writes it into a page.
//
// Properties are set by their plotly path with dots ("marker.line.width", "yaxis2.overlaying"),
// so every plotly attribute is reachable; the typed helpers cover what the tools use often.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::html {

// A date-time (milliseconds since 1970) as plotly reads it on a date axis: "yyyy-mm-dd" at
// midnight, "yyyy-mm-dd HH:MM:SS" otherwise.
QString date_value(std::int64_t ms);
// The length of a floating bar on a date axis: the duration in milliseconds.
inline double duration_value(std::int64_t from_ms, std::int64_t to_ms) { return double(to_ms - from_ms); }

QJsonArray numbers(const std::vector<double>& values);      // NaN becomes null (a gap)
QJsonArray texts(const QStringList& values);
QJsonArray dates(const std::vector<std::int64_t>& ms);
// Reads a dotted path in an object; null when absent.
QJsonValue value_at(const QJsonObject& object, const QString& path);
// Sets a dotted path in an object, creating the intermediate objects.
void set_path(QJsonObject& object, const QString& path, const QJsonValue& value);

class Trace {
public:
    // mode: "lines", "markers", "lines+markers", "text" ...
    static Trace scatter(const QString& mode);
    static Trace bar();
    static Trace pie();

    Trace& set(const QString& path, const QJsonValue& value);
    QJsonValue get(const QString& path) const { return value_at(json_, path); }

    Trace& name(const QString& name) { return set("name", name); }
    Trace& x(const QJsonArray& v) { return set("x", v); }
    Trace& y(const QJsonArray& v) { return set("y", v); }
    Trace& base(const QJsonArray& v) { return set("base", v); }
    Trace& width(const QJsonValue& v) { return set("width", v); }
    Trace& labels(const QJsonArray& v) { return set("labels", v); }
    Trace& values(const QJsonArray& v) { return set("values", v); }
    // Line of a scatter trace. Empty colour, negative width or empty dash leave plotly's default.
    Trace& line(const QString& colour, double width = -1, const QString& dash = {});
    // Markers: symbol ("triangle-down", "line-ew", "circle" ...), size, colour.
    Trace& marker(const QString& colour, const QString& symbol = {}, double size = -1);
    Trace& colour(const QString& colour) { return set("marker.color", colour); }
    Trace& opacity(double o) { return set("opacity", o); }
    // One row of values per data point, read in a hover template as %{customdata[k]}.
    Trace& customdata(const QJsonArray& rows) { return set("customdata", rows); }
    Trace& hovertemplate(const QString& t) { return set("hovertemplate", t); }
    Trace& hoverinfo(const QString& info) { return set("hoverinfo", info); }
    Trace& no_hover() { return set("hoverinfo", QStringLiteral("skip")); }
    Trace& showlegend(bool show) { return set("showlegend", show); }
    Trace& legendgroup(const QString& group) { return set("legendgroup", group); }
    // Puts the trace on the secondary y axis ("y2").
    Trace& on_secondary_y() { return set("yaxis", QStringLiteral("y2")); }
    Trace& with_axes(const QString& xaxis, const QString& yaxis);

    const QJsonObject& json() const { return json_; }

private:
    explicit Trace(const QString& type);
    QJsonObject json_;
};

// A text placed on the chart: Annotation::at(x, y, "X").shift(0, 10).font("red", 10).
class Annotation {
public:
    static Annotation at(const QJsonValue& x, const QJsonValue& y, const QString& text);
    Annotation& set(const QString& path, const QJsonValue& value);
    Annotation& arrow(bool show) { return set("showarrow", show); }
    // Pixels right and up.
    Annotation& shift(double dx, double dy);
    // Empty colour or negative size leave plotly's default.
    Annotation& font(const QString& colour, double size = -1);
    // "left", "center", "right" / "top", "middle", "bottom"; empty leaves the default.
    Annotation& anchor(const QString& xanchor, const QString& yanchor);
    // "x", "x2", "paper" / "y", "y2", "paper".
    Annotation& refs(const QString& xref, const QString& yref);
    const QJsonObject& json() const { return json_; }

private:
    QJsonObject json_;
};

class Figure {
public:
    Figure& add(const Trace& trace);
    Figure& annotate(const Annotation& a);
    // Layout attribute by its path: set("xaxis.title.text", "Pazienti").
    Figure& set(const QString& path, const QJsonValue& value);
    QJsonValue get(const QString& path) const { return value_at(layout_, path); }

    Figure& title(const QString& t) { return set("title.text", t); }
    Figure& height(int px) { return set("height", px); }
    // A date axis ("xaxis", "yaxis") and its title.
    Figure& date_axis(const QString& axis, const QString& title);
    // Category ticks at 0, 1, 2 ... labelled with texts, turned by angle degrees.
    Figure& category_ticks(const QString& axis, const QStringList& labels, double angle = -90);
    // A secondary y axis ("yaxis2") overlaying the first on the right.
    Figure& secondary_y(const QString& title, const QString& colour = {});

    int trace_count() const { return int(traces_.size()); }
    const QJsonArray& traces() const { return traces_; }
    // The layout with the annotations in it.
    QJsonObject layout() const;
    // {"data": [...], "layout": {...}} in compact form, safe to place inside a <script>.
    QByteArray to_json() const;

private:
    QJsonArray traces_;
    QJsonObject layout_;
    QJsonArray annotations_;
};

}  // namespace corvane::html
