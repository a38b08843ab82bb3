#include "common/html_figure.h"

#include <QJsonDocument>

#include <cmath>

#include "data/dates.h"

namespace corvane::html {

QString date_value(std::int64_t ms) {
    if (floor_to_day(ms) == ms) return QString::fromStdString(format_iso_date(ms));
    return QString::fromStdString(format_iso_datetime(ms, ' '));
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray a;
    for (double v : values) a.append(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
    return a;
}

QJsonArray texts(const QStringList& values) {
    QJsonArray a;
    for (const QString& v : values) a.append(v);
    return a;
}

QJsonArray dates(const std::vector<std::int64_t>& ms) {
    QJsonArray a;
    for (std::int64_t v : ms) a.append(date_value(v));
    return a;
}

QJsonValue value_at(const QJsonObject& object, const QString& path) {
    const QStringList keys = path.split(u'.');
    QJsonValue v = object;
    for (const QString& k : keys) {
        if (!v.isObject()) return QJsonValue(QJsonValue::Null);
        v = v.toObject().value(k);
        if (v.isUndefined()) return QJsonValue(QJsonValue::Null);
    }
    return v;
}

namespace {
void set_keys(QJsonObject& object, const QStringList& keys, int at, const QJsonValue& value) {
    if (at == keys.size() - 1) {
        object.insert(keys[at], value);
        return;
    }
    QJsonObject child = object.value(keys[at]).toObject();
    set_keys(child, keys, at + 1, value);
    object.insert(keys[at], child);
}
}  // namespace

void set_path(QJsonObject& object, const QString& path, const QJsonValue& value) {
    set_keys(object, path.split(u'.'), 0, value);
}

Trace::Trace(const QString& type) { json_.insert("type", type); }

Trace Trace::scatter(const QString& mode) {
    Trace t(QStringLiteral("scatter"));
    t.set("mode", mode);
    return t;
}

Trace Trace::bar() { return Trace(QStringLiteral("bar")); }
Trace Trace::pie() { return Trace(QStringLiteral("pie")); }

Trace& Trace::set(const QString& path, const QJsonValue& value) {
    set_path(json_, path, value);
    return *this;
}

Trace& Trace::line(const QString& colour, double width, const QString& dash) {
    if (!colour.isEmpty()) set("line.color", colour);
    if (width >= 0) set("line.width", width);
    if (!dash.isEmpty()) set("line.dash", dash);
    return *this;
}

Trace& Trace::marker(const QString& colour, const QString& symbol, double size) {
    if (!colour.isEmpty()) set("marker.color", colour);
    if (!symbol.isEmpty()) set("marker.symbol", symbol);
    if (size >= 0) set("marker.size", size);
    return *this;
}

Trace& Trace::with_axes(const QString& xaxis, const QString& yaxis) {
    set("xaxis", xaxis);
    return set("yaxis", yaxis);
}

Annotation Annotation::at(const QJsonValue& x, const QJsonValue& y, const QString& text) {
    Annotation a;
    a.json_.insert("x", x);
    a.json_.insert("y", y);
    a.json_.insert("text", text);
    a.json_.insert("showarrow", false);
    return a;
}

Annotation& Annotation::set(const QString& path, const QJsonValue& value) {
    set_path(json_, path, value);
    return *this;
}

Annotation& Annotation::shift(double dx, double dy) {
    if (dx != 0) set("xshift", dx);
    if (dy != 0) set("yshift", dy);
    return *this;
}

Annotation& Annotation::font(const QString& colour, double size) {
    if (!colour.isEmpty()) set("font.color", colour);
    if (size >= 0) set("font.size", size);
    return *this;
}

Annotation& Annotation::anchor(const QString& xanchor, const QString& yanchor) {
    if (!xanchor.isEmpty()) set("xanchor", xanchor);
    if (!yanchor.isEmpty()) set("yanchor", yanchor);
    return *this;
}

Annotation& Annotation::refs(const QString& xref, const QString& yref) {
    if (!xref.isEmpty()) set("xref", xref);
    if (!yref.isEmpty()) set("yref", yref);
    return *this;
}

Figure& Figure::add(const Trace& trace) {
    traces_.append(trace.json());
    return *this;
}

Figure& Figure::annotate(const Annotation& a) {
    annotations_.append(a.json());
    return *this;
}

Figure& Figure::set(const QString& path, const QJsonValue& value) {
    set_path(layout_, path, value);
    return *this;
}

Figure& Figure::date_axis(const QString& axis, const QString& title) {
    set(axis + ".type", QStringLiteral("date"));
    return set(axis + ".title.text", title);
}

Figure& Figure::category_ticks(const QString& axis, const QStringList& labels, double angle) {
    QJsonArray positions;
    for (int i = 0; i < labels.size(); ++i) positions.append(i);
    set(axis + ".tickmode", QStringLiteral("array"));
    set(axis + ".tickvals", positions);
    set(axis + ".ticktext", texts(labels));
    return set(axis + ".tickangle", angle);
}

Figure& Figure::secondary_y(const QString& title, const QString& colour) {
    set("yaxis2.title.text", title);
    set("yaxis2.overlaying", QStringLiteral("y"));
    set("yaxis2.side", QStringLiteral("right"));
    if (!colour.isEmpty()) {
        set("yaxis2.title.font.color", colour);
        set("yaxis2.tickfont.color", colour);
    }
    return *this;
}

QJsonObject Figure::layout() const {
    QJsonObject l = layout_;
    if (!annotations_.isEmpty()) {
        QJsonArray all = l.value("annotations").toArray();
        for (const QJsonValue& a : annotations_) all.append(a);
        l.insert("annotations", all);
    }
    return l;
}

QByteArray Figure::to_json() const {
    QJsonObject root;
    root.insert("data", traces_);
    root.insert("layout", layout());
    const QByteArray raw = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // Texts come from the user's files: inside a <script> element, "</script>" or "<!--" in a
    // patient code would end or change the script. Outside strings JSON has none of these
    // characters, so escaping them everywhere changes no value.
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 16);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else if (c == '\xe2' && i + 2 < raw.size() && raw[i + 1] == '\x80' && (raw[i + 2] == '\xa8' || raw[i + 2] == '\xa9')) {
            out += raw[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace corvane::html
