/*
 * Checks the JSON that html::Figure builds for plotly: date and number conversion, dotted paths
 * into nested objects, the trace and layout builders, and columns written straight into the
 * output. Each test builds a figure, calls to_json and parses the bytes back with QJsonDocument,
 * so both the text written and the values it stands for are checked. Texts from user files must
 * come out with no raw character that could close or comment out the enclosing script element, yet
 * still parse back unchanged.
 */
#include "common/html_figure.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <optional>

#include "data/dates.h"

namespace corvane::html {
namespace {

// A parse error fails the test without stopping it, and the caller then gets doc.object(), which
// is an empty object for an unparsable document.
QJsonObject parse(const QByteArray& json) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    return doc.object();
}

TEST(HtmlFigure, DatesAndNumbersAsPlotlyReadsThem) {
    // Midnight gives the bare date and any other time the date with hh:mm:ss. Durations are in
    // milliseconds, so two days is 2 × kMsPerDay.
    EXPECT_EQ(date_value(make_datetime(2024, 3, 1)), "2024-03-01");
    EXPECT_EQ(date_value(make_datetime(2024, 3, 1, 13, 5, 9)), "2024-03-01 13:05:09");
    EXPECT_EQ(duration_value(make_datetime(2024, 3, 1), make_datetime(2024, 3, 3)), 2.0 * kMsPerDay);
    // NaN has no JSON form, so numbers writes it as null.
    const QJsonArray a = numbers({1.5, std::nan(""), 3});
    ASSERT_EQ(a.size(), 3);
    EXPECT_TRUE(a[1].isNull());
    EXPECT_EQ(a[2].toDouble(), 3);
}

TEST(HtmlFigure, DottedPathsBuildNestedObjects) {
    QJsonObject o;
    // Each write creates any missing intermediate objects and leaves their other keys alone, so
    // the three paths share one marker object.
    set_path(o, "marker.line.width", 2);
    set_path(o, "marker.line.color", "green");
    set_path(o, "marker.size", 10);
    EXPECT_EQ(value_at(o, "marker.line.width").toInt(), 2);
    EXPECT_EQ(value_at(o, "marker.line.color").toString(), "green");
    EXPECT_EQ(value_at(o, "marker.size").toInt(), 10);
    // A path through keys that do not exist reads back as null.
    EXPECT_TRUE(value_at(o, "marker.nothing.here").isNull());
}

// The traces of the enrollment chart: a floating bar on a date axis, a line, markers on the
// secondary axis, with hover template, legend group and an annotation.
TEST(HtmlFigure, FigureJsonHoldsTracesLayoutAndAnnotations) {
    const std::int64_t start = make_datetime(2024, 1, 10), end = make_datetime(2024, 3, 1);
    Figure fig;
    // A floating bar: base is the start date and y the length in milliseconds. 10 Jan to 1 Mar
    // 2024 is 51 days, so the bar spans the two dates on a date axis.
    fig.add(Trace::bar()
                .x(QJsonArray{0})
                .y(QJsonArray{duration_value(start, end)})
                .base(dates({start}))
                .width(0.6)
                .colour("#1f77b4")
                .customdata(QJsonArray{QJsonArray{"P1", "10-01-2024", "01-03-2024", "51 gg"}})
                .hovertemplate("<b>Paziente:</b> %{customdata[0]}<extra></extra>")
                .showlegend(false)
                .legendgroup("D1"));
    fig.add(Trace::scatter("lines").name("Curva Arruolamento").x(QJsonArray{0, 1}).y(dates({start, end})).line("black", 2));
    // set writes a dotted path into the object that marker has already built, and on_secondary_y
    // moves the trace to the y2 axis.
    fig.add(Trace::scatter("markers").name("Delta Giorni").x(QJsonArray{0}).y(QJsonArray{51})
                .marker("green", "line-ew", 10).set("marker.line.width", 2).on_secondary_y());
    fig.annotate(Annotation::at(0, date_value(end), "X").shift(0, 10).font("red", 10));
    fig.title("Curva Arruolamento Interattiva").height(800).date_axis("yaxis", "Date");
    // Category ticks write the labels as ticktext turned to -90 degrees, and secondary_y adds a
    // yaxis2 that overlays y on the right with a green tick font.
    fig.category_ticks("xaxis", {"P1", "P2"});
    fig.secondary_y("Delta Giorni", "green");

    const QJsonObject root = parse(fig.to_json());
    const QJsonArray data = root["data"].toArray();
    ASSERT_EQ(data.size(), 3);
    const QJsonObject bar = data[0].toObject();
    EXPECT_EQ(bar["type"].toString(), "bar");
    EXPECT_EQ(bar["base"].toArray()[0].toString(), "2024-01-10");
    EXPECT_EQ(bar["y"].toArray()[0].toDouble(), 51.0 * kMsPerDay);
    EXPECT_EQ(bar["customdata"].toArray()[0].toArray()[3].toString(), "51 gg");
    EXPECT_EQ(bar["hovertemplate"].toString(), "<b>Paziente:</b> %{customdata[0]}<extra></extra>");
    EXPECT_FALSE(bar["showlegend"].toBool());
    EXPECT_EQ(bar["legendgroup"].toString(), "D1");
    EXPECT_EQ(data[1].toObject()["mode"].toString(), "lines");
    EXPECT_EQ(data[2].toObject()["yaxis"].toString(), "y2");
    EXPECT_EQ(data[2].toObject()["marker"].toObject()["symbol"].toString(), "line-ew");

    const QJsonObject layout = root["layout"].toObject();
    EXPECT_EQ(value_at(layout, "title.text").toString(), "Curva Arruolamento Interattiva");
    EXPECT_EQ(layout["height"].toInt(), 800);
    EXPECT_EQ(value_at(layout, "yaxis.type").toString(), "date");
    EXPECT_EQ(value_at(layout, "xaxis.ticktext").toArray()[1].toString(), "P2");
    EXPECT_EQ(value_at(layout, "xaxis.tickangle").toInt(), -90);
    EXPECT_EQ(value_at(layout, "yaxis2.overlaying").toString(), "y");
    EXPECT_EQ(value_at(layout, "yaxis2.side").toString(), "right");
    EXPECT_EQ(value_at(layout, "yaxis2.tickfont.color").toString(), "green");
    const QJsonObject ann = layout["annotations"].toArray()[0].toObject();
    EXPECT_EQ(ann["text"].toString(), "X");
    EXPECT_FALSE(ann["showarrow"].toBool());
    EXPECT_EQ(ann["yshift"].toInt(), 10);
    EXPECT_EQ(value_at(ann, "font.color").toString(), "red");
}

// Patient codes come from the user's file; none may end the <script> that holds the figure.
TEST(HtmlFigure, JsonIsSafeInsideAScriptElement) {
    const QString nasty = QStringLiteral("</script><script>alert(1)</script>&<!-- \u2028");
    Figure fig;
    fig.add(Trace::scatter("markers").name(nasty));
    const QByteArray json = fig.to_json();
    // With no raw < or >, neither </script> nor <!-- can appear, and U+2028 is absent as UTF-8
    // bytes. The name still parses back equal, so these characters are written as JSON escapes
    // rather than dropped.
    EXPECT_FALSE(json.contains('<'));
    EXPECT_FALSE(json.contains('>'));
    EXPECT_FALSE(json.contains("\xe2\x80\xa8"));
    EXPECT_EQ(parse(json)["data"].toArray()[0].toObject()["name"].toString(), nasty);
}

// Long arrays are columns written straight into the page: numbers with null for NaN, dates as
// plotly reads them, dd-mm-yyyy texts, interned texts with nulls, and rows zipping columns.
TEST(HtmlFigure, ColumnsWriteTheSameJsonAsTheTreeWould) {
    const std::int64_t day = make_datetime(2024, 3, 1), noon = make_datetime(2024, 3, 1, 12, 0, 0);
    // Numbers write NaN as null, dates follow date_value, texts repeat P1 from one interned value,
    // and day_texts writes dd-mm-yyyy even at noon. rows gives each record one field from every
    // column at the same index.
    Column n = Column::numbers(), d = Column::dates(), t = Column::texts();
    n.add_number(1.5);
    n.add_number(std::nan(""));
    n.add_number(2.0 * kMsPerDay);
    d.add_date(day);
    d.add_null();
    d.add_date(noon);
    t.add_text("P1");
    t.add_null();
    t.add_text("P1");
    Column rows = Column::rows({Column::texts(), Column::day_texts()});
    for (const char* code : {"A", "B", "A"}) rows.field(0).add_text(code);
    rows.field(1).add_date(day);
    rows.field(1).add_null();
    rows.field(1).add_date(noon);
    Figure fig;
    fig.add(Trace::bar().x(std::move(t)).y(std::move(n)).base(std::move(d)).customdata(std::move(rows)).set("marker.color", Column::texts()));
    const QJsonObject bar = parse(fig.to_json())["data"].toArray()[0].toObject();
    EXPECT_EQ(bar["type"].toString(), "bar");
    EXPECT_EQ(bar["x"].toArray(), (QJsonArray{"P1", QJsonValue(), "P1"}));
    EXPECT_EQ(bar["y"].toArray(), (QJsonArray{1.5, QJsonValue(), 2.0 * kMsPerDay}));
    EXPECT_EQ(bar["base"].toArray(), (QJsonArray{"2024-03-01", QJsonValue(), "2024-03-01 12:00:00"}));
    EXPECT_EQ(bar["customdata"].toArray(),
              (QJsonArray{QJsonArray{"A", "01-03-2024"}, QJsonArray{"B", QJsonValue()}, QJsonArray{"A", "01-03-2024"}}));
    // A column left empty is written as an empty array.
    EXPECT_EQ(value_at(bar, "marker.color").toArray(), QJsonArray{});
    // traces() must equal the parsed output, so the streamed columns and the JSON tree agree.
    EXPECT_EQ(fig.traces()[0].toObject(), bar);
}

// A copy keeps its own texts: the original may go first (a trace copies the column it is given).
TEST(HtmlFigure, CopiedColumnOutlivesItsOriginal) {
    std::optional<Column> original = Column::texts();
    original->add_text("P1");
    original->add_text("P2");
    original->add_text("P1");
    // The copy and the assigned column must each own their texts. The original is destroyed and
    // copy is reassigned before the figure is written, yet the output still reads P1, P2, P1.
    Column copy = *original;
    original.reset();
    Column assigned = Column::numbers();
    assigned = copy;
    copy = Column::texts();
    Figure fig;
    fig.add(Trace::scatter("markers").x(assigned));
    EXPECT_EQ(parse(fig.to_json())["data"].toArray()[0].toObject()["x"].toArray(), (QJsonArray{"P1", "P2", "P1"}));
}

TEST(HtmlFigure, UniformColumnsAndDistinctCategories) {
    struct Case {
        std::vector<const char*> texts;
        bool uniform;
    };
    // An empty column is not uniform, while one value, alone or repeated, is.
    for (const Case& c : std::vector<Case>{{{}, false}, {{"a"}, true}, {{"a", "a"}, true}, {{"a", "b"}, false}}) {
        Column col = Column::texts();
        for (const char* v : c.texts) col.add_text(v);
        EXPECT_EQ(col.uniform(), c.uniform) << c.texts.size();
    }
    // Repeats get zero-width spaces added until all entries are distinct. The first 1001 and P2
    // stay as they are, and an input already ending in U+200B must not collide with one of the
    // made entries.
    const QStringList made = distinct_categories({"1001", "P2", "1001", "1001", "1001\u200B"});
    EXPECT_EQ(made.size(), 5);
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), 5);
    EXPECT_EQ(made[0], "1001");
    EXPECT_EQ(made[1], "P2");
    // Removing every U+200B must give back the original code, so zero-width spaces are the only
    // thing added.
    for (const QString& m : made) EXPECT_EQ(QString(m).remove(QChar(0x200B)), m.startsWith("P") ? "P2" : "1001");
}

// Column texts come from the user's files too: no "<", ">", "&" or line separator stays raw, and
// the values read back unchanged, quotes, backslashes and control characters included.
TEST(HtmlFigure, ColumnTextsAreSafeInsideAScriptElement) {
    // Beyond the earlier escape cases, this text adds a quote, a backslash, a tab, an ampersand,
    // U+2029 beside U+2028, and a non-ASCII è.
    const QString nasty = QStringLiteral("</script>\"\\\t&<!-- \u2028\u2029 è");
    Column t = Column::texts();
    t.add_text(nasty);
    Figure fig;
    fig.add(Trace::scatter("markers").x(std::move(t)));
    const QByteArray json = fig.to_json();
    EXPECT_FALSE(json.contains('<'));
    EXPECT_FALSE(json.contains('>'));
    EXPECT_FALSE(json.contains('&'));
    EXPECT_FALSE(json.contains("\xe2\x80\xa8"));
    EXPECT_FALSE(json.contains("\xe2\x80\xa9"));
    // The text parses back identical, so each of these characters was escaped rather than removed.
    EXPECT_EQ(parse(json)["data"].toArray()[0].toObject()["x"].toArray()[0].toString(), nasty);
}

}  // namespace
}  // namespace corvane::html
