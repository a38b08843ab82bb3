#pragma once
// An interactive chart as a plotly figure: traces (scatter lines and markers, bars, floating
// bars on a date axis, pies), a layout and annotations, serialised as the JSON that
// Plotly.newPlot takes. Only the figure is built here; html_page.h writes it into a page.
//
// Properties are set by their plotly path with dots ("marker.line.width", "yaxis2.overlaying"),
// so every plotly attribute is reachable; the typed helpers cover what the tools use often.
// A trace's long arrays (one value per bar or point) are Columns: numbers, dates and interned
// texts kept compact until the page is written, and then streamed, never built as a JSON tree.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane::html {

// Where a figure's JSON goes: a string, or a file through a buffer of bounded size.
class JsonSink {
public:
    virtual ~JsonSink() = default;
    virtual void put(std::string_view bytes) = 0;
    void put(char c) { put(std::string_view(&c, 1)); }
};

class StringSink : public JsonSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    void put(std::string_view bytes) override { out_.append(bytes); }

private:
    std::string& out_;
};

// Writes a JSON string literal that is also safe inside a <script> element: "<", ">", "&" and
// the line separators U+2028/U+2029 are escaped, so no text from a user's file can end the
// script or change how it is read.
void write_json_string(JsonSink& out, std::string_view utf8);
// A number as JSON: the shortest form that reads back the same; NaN and infinities as null.
void write_json_number(JsonSink& out, double v);

// A date-time (milliseconds since 1970) as plotly reads it on a date axis: "yyyy-mm-dd" at
// midnight, "yyyy-mm-dd HH:MM:SS" otherwise.
QString date_value(std::int64_t ms);
// The length of a floating bar on a date axis: the duration in milliseconds.
inline double duration_value(std::int64_t from_ms, std::int64_t to_ms) { return double(to_ms - from_ms); }

QJsonArray numbers(const std::vector<double>& values);      // NaN becomes null (a gap)
// Labels made distinct for a category axis: a label that repeats gets zero-width spaces added,
// so that two patients whose codes read the same keep a place each and look the same.
QStringList distinct_categories(const QStringList& labels);
QJsonArray texts(const QStringList& values);
QJsonArray dates(const std::vector<std::int64_t>& ms);
// Reads a dotted path in an object; null when absent.
QJsonValue value_at(const QJsonObject& object, const QString& path);
// Sets a dotted path in an object, creating the intermediate objects.
void set_path(QJsonObject& object, const QString& path, const QJsonValue& value);

// One value per point of a trace: numbers, dates (written as date_value), dates written as
// dd-mm-yyyy texts, texts (interned: a text that repeats is stored once), or rows that zip
// other columns (plotly's customdata: row k holds every field's k-th value). A missing value is
// written as null.
class Column {
public:
    enum class Kind { Numbers, Dates, DayTexts, Texts, Rows };
    static Column numbers() { return Column(Kind::Numbers); }
    static Column dates() { return Column(Kind::Dates); }
    static Column day_texts() { return Column(Kind::DayTexts); }
    static Column texts() { return Column(Kind::Texts); }
    static Column rows(std::vector<Column> fields);
    Column(const Column& other);
    Column& operator=(const Column& other);
    Column(Column&&) noexcept = default;
    Column& operator=(Column&&) noexcept = default;

    void add_number(double v) { numbers_.push_back(v); }
    void add_date(std::int64_t ms) { dates_.push_back(ms); }
    void add_date(const std::optional<std::int64_t>& ms) { dates_.push_back(ms ? *ms : kNoDate); }
    void add_text(std::string_view utf8);
    void add_text(const char* utf8) { add_text(std::string_view(utf8)); }
    void add_text(const std::string& utf8) { add_text(std::string_view(utf8)); }
    void add_text(const QString& text) { add_text(text.toStdString()); }
    // A null in a numbers, dates or texts column (a break in a line).
    void add_null();
    // Rows: the field's column, to fill it.
    Column& field(std::size_t k) { return fields_[k]; }

    Kind kind() const { return kind_; }
    // The i-th value of a texts column ("" for a null).
    std::string_view text(std::size_t i) const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Whether every value is the same (and there is at least one): such a column can be written
    // as one value for the whole trace.
    bool uniform() const;
    void write(JsonSink& out) const;
    void write_value(JsonSink& out, std::size_t i) const;

private:
    explicit Column(Kind kind) : kind_(kind) {}
    void relink();  // text_values_ pointing at this column's own keys
    static constexpr std::int64_t kNoDate = INT64_MIN;
    static constexpr std::uint32_t kNoText = UINT32_MAX;
    Kind kind_;
    std::vector<double> numbers_;
    std::vector<std::int64_t> dates_;
    std::vector<std::uint32_t> text_ids_;
    std::vector<const std::string*> text_values_;  // the keys of text_index_ (nodes stay put)
    std::unordered_map<std::string, std::uint32_t> text_index_;
    std::vector<Column> fields_;
};

class Trace {
public:
    // mode: "lines", "markers", "lines+markers", "text" ...
    static Trace scatter(const QString& mode);
    static Trace bar();
    static Trace pie();

    Trace& set(const QString& path, const QJsonValue& value);
    // A long array at a path, written straight into the page.
    Trace& set(const QString& path, Column column);
    QJsonValue get(const QString& path) const { return value_at(json_, path); }

    Trace& name(const QString& name) { return set("name", name); }
    Trace& x(const QJsonArray& v) { return set("x", v); }
    Trace& y(const QJsonArray& v) { return set("y", v); }
    Trace& base(const QJsonArray& v) { return set("base", v); }
    Trace& x(Column v) { return set("x", std::move(v)); }
    Trace& y(Column v) { return set("y", std::move(v)); }
    Trace& base(Column v) { return set("base", std::move(v)); }
    Trace& customdata(Column rows) { return set("customdata", std::move(rows)); }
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
    // Drawn by the page's own script in one path per colour instead of one SVG element per bar,
    // marker or line piece (thousands of those take the browser minutes): floating bars, markers
    // of the common symbols, lines broken by nulls. Plotly keeps the axes, hover and legend.
    Trace& drawn_in_bulk() { return set("meta.bulk", true); }

    // The trace as JSON; its columns stand in it as placeholder texts.
    const QJsonObject& json() const { return json_; }
    void write(JsonSink& out) const;

private:
    explicit Trace(const QString& type);
    QJsonObject json_;
    // Shared, so that copying a trace into a figure does not copy its columns.
    std::vector<std::shared_ptr<const Column>> columns_;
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
    // A category axis whose categories are labels in this order (traces give the labels as
    // their x values). Plotly shows as many tick labels as can be read, every one once zoomed
    // in; a tick per category on thousands of them is what made big pages slow to open.
    Figure& category_axis(const QString& axis, const QStringList& labels, double angle = -90);
    // A secondary y axis ("yaxis2") overlaying the first on the right.
    Figure& secondary_y(const QString& title, const QString& colour = {});

    int trace_count() const { return int(traces_.size()); }
    // The traces as a JSON tree, columns included: for checks on small figures.
    QJsonArray traces() const;
    // The layout with the annotations in it.
    QJsonObject layout() const;
    // {"data": [...], "layout": {...}} in compact form, safe to place inside a <script>.
    QByteArray to_json() const;
    void write(JsonSink& out) const;

private:
    std::vector<Trace> traces_;
    QJsonObject layout_;
    QJsonArray annotations_;
};

}  // namespace corvane::html
