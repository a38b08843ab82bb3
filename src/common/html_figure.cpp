/*
 * Builds figure JSON in the data/layout form. Trace, Annotation and Figure hold Qt JSON objects
 * edited through dotted paths. Per-point data goes into Column objects that are written straight
 * to a JsonSink. A Trace stores each column as a numbered placeholder string; writing makes the
 * trace's compact JSON script-safe, then swaps each quoted placeholder for its column's array.
 * Figure::write streams the traces and then the layout with annotations merged in, while to_json
 * and traces collect or re-parse that output.
 */
#include "common/html_figure.h"

#include <QHash>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

#include "data/dates.h"

namespace corvane::html {

namespace {

// A column stands in a trace's JSON as this text followed by its index until it is written.
constexpr std::string_view kColumnMark = "\\u0001col";

// Compact JSON made safe inside a <script>: outside strings JSON has none of the characters
// escaped here, so escaping them everywhere changes no value.
QByteArray script_safe(const QByteArray& raw) {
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

QByteArray compact(const QJsonObject& o) { return script_safe(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Writes JSON in which columns stand as marks, each mark replaced by its column.
void write_with_columns(JsonSink& out, const QByteArray& json, const std::vector<std::shared_ptr<const Column>>& columns) {
    const std::string_view all(json.constData(), std::size_t(json.size()));
    std::size_t from = 0;
    for (;;) {
        const std::size_t mark = all.find(kColumnMark, from);
        if (mark == std::string_view::npos || mark == 0 || all[mark - 1] != '"') break;
        std::size_t end = mark + kColumnMark.size();
        std::size_t index = 0;
        while (end < all.size() && all[end] >= '0' && all[end] <= '9') index = index * 10 + std::size_t(all[end++] - '0');
        // Anything but a closing quote after the digits, or an index with no column, ends the
        // replacement and the rest is copied unchanged.
        if (end >= all.size() || all[end] != '"' || index >= columns.size()) break;
        // Copies up to but not including the opening quote, then writes the column array. from
        // then skips the closing quote, so the placeholder string becomes a bare array.
        out.put(all.substr(from, mark - 1 - from));
        columns[index]->write(out);
        from = end + 1;
    }
    out.put(all.substr(from));
}

}  // namespace

void write_json_string(JsonSink& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out.put('"');
    std::size_t run = 0;
    // run marks where the current stretch of unescaped bytes began. Each escape first flushes that
    // stretch in one put.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        char esc[7] = {'\\', 'u', '0', '0', 0, 0, 0};
        std::string_view replacement;
        std::size_t skip = 0;
        if (c == '"') replacement = "\\\"";
        else if (c == '\\') replacement = "\\\\";
        else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            esc[4] = hex[c >> 4];
            esc[5] = hex[c & 15];
            replacement = std::string_view(esc, 6);
        } else if (c == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xa8 || static_cast<unsigned char>(s[i + 2]) == 0xa9)) {
            replacement = static_cast<unsigned char>(s[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            skip = 2;
        } else {
            continue;
        }
        out.put(s.substr(run, i - run));
        out.put(replacement);
        i += skip;
        run = i + 1;
    }
    out.put(s.substr(run));
    out.put('"');
}

void write_json_number(JsonSink& out, double v) {
    // JSON has no NaN or infinity, so these are written as null. This also covers the NaN that
    // add_null stores.
    if (!std::isfinite(v)) {
        out.put("null");
        return;
    }
    char buf[32];
    // to_chars without a format gives the shortest text that reads back as the same double, e.g.
    // "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.put(std::string_view(buf, std::size_t(r.ptr - buf)));
}

Column Column::rows(std::vector<Column> fields) {
    Column c(Kind::Rows);
    c.fields_ = std::move(fields);
    return c;
}

Column::Column(const Column& other)
    : kind_(other.kind_),
      numbers_(other.numbers_),
      dates_(other.dates_),
      text_ids_(other.text_ids_),
      text_index_(other.text_index_),
      fields_(other.fields_) {
    // text_values_ points at keys of text_index_. The copied map has its own keys, so the pointers
    // are rebuilt to point at them.
    relink();
}

Column& Column::operator=(const Column& other) {
    // A full copy is built first, so its constructor relinks the pointers before it is moved in.
    if (this != &other) *this = Column(other);
    return *this;
}

void Column::relink() {
    text_values_.assign(text_index_.size(), nullptr);
    // Each id indexes text_values_, so the vector has one slot per distinct text, holding the key
    // with that id.
    for (const auto& [text, id] : text_index_) text_values_[id] = &text;
}

void Column::add_text(std::string_view utf8) {
    // Interns the text: a new text gets the next id and a repeated one reuses its id. For example,
    // "a", "b", "a" store ids 0, 1, 0 and keep two texts.
    const auto [it, fresh] = text_index_.try_emplace(std::string(utf8), std::uint32_t(text_values_.size()));
    if (fresh) text_values_.push_back(&it->first);
    text_ids_.push_back(it->second);
}

std::string_view Column::text(std::size_t i) const {
    return text_ids_[i] == kNoText ? std::string_view() : std::string_view(*text_values_[text_ids_[i]]);
}

void Column::add_null() {
    switch (kind_) {
        // Gaps are marked with NaN for numbers and with sentinels for dates and texts. A Rows
        // column keeps its values in its fields.
        case Kind::Numbers: numbers_.push_back(std::nan("")); break;
        case Kind::Dates:
        case Kind::DayTexts: dates_.push_back(kNoDate); break;
        case Kind::Texts: text_ids_.push_back(kNoText); break;
        case Kind::Rows: break;
    }
}

std::size_t Column::size() const {
    switch (kind_) {
        case Kind::Numbers: return numbers_.size();
        case Kind::Dates:
        case Kind::DayTexts: return dates_.size();
        case Kind::Texts: return text_ids_.size();
        // A Rows column is as long as its first field.
        case Kind::Rows: return fields_.empty() ? 0 : fields_.front().size();
    }
    return 0;
}

bool Column::uniform() const {
    const std::size_t n = size();
    if (n == 0) return false;
    switch (kind_) {
        case Kind::Numbers:
            for (double v : numbers_)
                if (!(v == numbers_.front())) return false;
            return true;
        case Kind::Dates:
        case Kind::DayTexts:
            for (std::int64_t v : dates_)
                if (v != dates_.front()) return false;
            return true;
        case Kind::Texts:
            for (std::uint32_t v : text_ids_)
                if (v != text_ids_.front()) return false;
            return true;
        case Kind::Rows:
            for (const Column& f : fields_)
                if (!f.uniform()) return false;
            return true;
    }
    return false;
}

void Column::write_value(JsonSink& out, std::size_t i) const {
    switch (kind_) {
        case Kind::Numbers: write_json_number(out, numbers_[i]); return;
        case Kind::Dates:
        case Kind::DayTexts: {
            const std::int64_t ms = dates_[i];
            if (ms == kNoDate) {
                out.put("null");
                return;
            }
            // Day texts are written as dd-mm-yyyy. Dates are written as ISO, with the time after a
            // space only when the value is not at the start of its day.
            const std::string text = kind_ == Kind::DayTexts ? format_dd_mm_yyyy(ms, '-')
                                     : floor_to_day(ms) == ms ? format_iso_date(ms)
                                                              : format_iso_datetime(ms, ' ');
            write_json_string(out, text);
            return;
        }
        case Kind::Texts:
            if (text_ids_[i] == kNoText) out.put("null");
            else write_json_string(out, *text_values_[text_ids_[i]]);
            return;
        case Kind::Rows:
            // Each row is written as an array of the fields' values at one index, e.g. [1,"x"] for
            // a number field and a text field.
            out.put('[');
            for (std::size_t k = 0; k < fields_.size(); ++k) {
                if (k) out.put(',');
                fields_[k].write_value(out, i);
            }
            out.put(']');
            return;
    }
}

void Column::write(JsonSink& out) const {
    out.put('[');
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out.put(',');
        write_value(out, i);
    }
    out.put(']');
}

QString date_value(std::int64_t ms) {
    if (floor_to_day(ms) == ms) return QString::fromStdString(format_iso_date(ms));
    return QString::fromStdString(format_iso_datetime(ms, ' '));
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray a;
    for (double v : values) a.append(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
    return a;
}

QStringList distinct_categories(const QStringList& labels) {
    QStringList out;
    out.reserve(labels.size());
    QHash<QString, int> seen;
    for (const QString& label : labels) {
        // For example, labels A, A, A become A, A with one zero-width space, and A with two.
        QString made = label;
        // A zero-width space more each time until the label is new (a label that already ends
        // with one may meet another patient's made label).
        while (seen.contains(made)) made += QChar(0x200B);
        seen.insert(made, 1);
        out << made;
    }
    return out;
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
        // A missing key, or a step into a non-object, yields null. For example, "line.color" reads
        // object["line"]["color"].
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
    // Each level is taken out as a copy, changed, and inserted back. A missing or non-object level
    // starts as an empty object.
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

Trace& Trace::set(const QString& path, Column column) {
    // Stores a numbered placeholder string; write replaces it with the column's array.
    set_path(json_, path, QString(QChar(1)) + QStringLiteral("col%1").arg(columns_.size()));
    columns_.push_back(std::make_shared<const Column>(std::move(column)));
    return *this;
}

void Trace::write(JsonSink& out) const { write_with_columns(out, compact(json_), columns_); }

Trace& Trace::line(const QString& colour, double width, const QString& dash) {
    // An empty text or a negative width leaves that property unset.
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
    // Zero shifts are left out.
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
    traces_.push_back(trace);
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

Figure& Figure::category_axis(const QString& axis, const QStringList& labels, double angle) {
    set(axis + ".type", QStringLiteral("category"));
    set(axis + ".categoryorder", QStringLiteral("array"));
    set(axis + ".categoryarray", texts(labels));
    return set(axis + ".tickangle", angle);
}

Figure& Figure::category_ticks(const QString& axis, const QStringList& labels, double angle) {
    QJsonArray positions;
    // Tick positions are 0, 1, 2 and so on, one per label.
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
        // Annotations added through annotate go after any set directly at the "annotations" path.
        QJsonArray all = l.value("annotations").toArray();
        for (const QJsonValue& a : annotations_) all.append(a);
        l.insert("annotations", all);
    }
    return l;
}

void Figure::write(JsonSink& out) const {
    out.put("{\"data\":[");
    for (std::size_t i = 0; i < traces_.size(); ++i) {
        if (i) out.put(',');
        traces_[i].write(out);
    }
    out.put("],\"layout\":");
    // Only the layout goes through QJsonDocument here; the traces are written with their columns
    // streamed.
    const QByteArray layout_json = compact(layout());
    out.put(std::string_view(layout_json.constData(), std::size_t(layout_json.size())));
    out.put('}');
}

QByteArray Figure::to_json() const {
    std::string s;
    StringSink sink(s);
    write(sink);
    return QByteArray::fromStdString(s);
}

QJsonArray Figure::traces() const {
    // Re-parses the written JSON, so columns come back as plain arrays.
    return QJsonDocument::fromJson(to_json()).object().value("data").toArray();
}

}  // namespace corvane::html
