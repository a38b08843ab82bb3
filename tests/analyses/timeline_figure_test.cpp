// The timeline's HTML page, checked by parsing the figure JSON it embeds: bars per active period
// and elementary interval, gap lines, legend names and groups shown once, hover data rows, the
// enrollment trace and the layout.
#include "analyses/timeline_figure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "common/html_page.h"
#include "data/dates.h"
#include "support/make_table.h"
#include "support/odd_paths.h"

namespace corvane {
namespace {

using test::Date;
using test::make_table;

QJsonObject page_figure(const html::Figure& fig) {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString path = dir.filePath("timeline.html");
    html::write_page(path.toStdString(), fig);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString p = QString::fromUtf8(f.readAll());
    const QString begin = "<script type=\"application/json\" id=\"corvane-figure\">";
    const qsizetype from = p.indexOf(begin) + begin.size();
    const qsizetype to = p.indexOf("</script>", from);
    return QJsonDocument::fromJson(p.mid(from, to - from).toUtf8()).object();
}

QStringList row_of(const QJsonObject& trace, qsizetype k = 0) {
    QStringList out;
    for (const auto& v : trace["customdata"].toArray()[k].toArray()) out << v.toString();
    return out;
}

// Where bar k of a trace stands: its patient's place plus the middle of its offset and width.
double centre_of(const QJsonObject& trace, qsizetype k, const QStringList& codes) {
    const double w = trace["width"].toArray()[k].toDouble();
    return double(codes.indexOf(trace["x"].toArray()[k].toString())) + trace["offset"].toArray()[k].toDouble() + w / 2;
}

// P1: drug 1 on 1 and 2 Jan (one day) and 10 Mar (a new period after the gap); drug 2 once on
// 2 Jan. P2: drug 2 at two doses without a gap.
Table data() {
    return make_table({"code", "drug_id", "dos", "pdd"}, {{"P1", 1, Date{2024, 1, 1}, 100},
                                                          {"P1", 1, Date{2024, 1, 2}, 100},
                                                          {"P1", 2, Date{2024, 1, 2}, 104},
                                                          {"P1", 1, Date{2024, 3, 10}, nullptr},
                                                          {"P2", 2, Date{2024, 1, 5}, 104},
                                                          {"P2", 2, Date{2024, 1, 25}, 100}});
}

TEST(TimelineFigure, ByDrugBarsGapLinesLegendGroupsAndHover) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE);
    const PreparedRows rows = prepare_timeline_rows(data());
    TimelineOptions o;
    o.view = TimelineView::Export;
    const std::vector<std::string> order{"P1", "P2"};
    const DrugLabels labels{{"1", "Fantasimab"}};
    const QJsonObject fig = page_figure(timeline_figure(build_timeline(rows, o, &order), labels));
    const QJsonArray data = fig["data"].toArray();
    const QStringList codes{"P1", "P2"};

    // P1: drug 1 [1 Jan, 2 Jan], drug 2 [2 Jan, 30 Jan] auto, drug 1 [10 Mar, 7 Apr] auto.
    // Intervals: [1, 2 Jan] 1 bar; [2, 30 Jan] 1 bar; [30 Jan, 10 Mar] gap; [10 Mar, 7 Apr] 1 bar.
    // P2: drug 2 [5 Jan, 25 Jan]: 1 bar. Traces: the gap lines, one per legend group in order of
    // first appearance, then the curve.
    ASSERT_EQ(data.size(), 4);
    const QJsonObject gap = data[0].toObject();
    EXPECT_EQ(gap["type"], "scatter");
    EXPECT_EQ(gap["line"].toObject()["dash"], "dash");
    EXPECT_EQ(gap["line"].toObject()["color"], "gray");
    EXPECT_EQ(gap["hoverinfo"], "skip");
    EXPECT_FALSE(gap["showlegend"].toBool(true));
    EXPECT_EQ(gap["x"].toArray(), (QJsonArray{"P1", "P1"}));
    EXPECT_EQ(gap["y"].toArray(), (QJsonArray{"2024-01-30", "2024-03-10"}));

    const QJsonObject first = data[1].toObject();
    EXPECT_EQ(first["type"], "bar");
    EXPECT_EQ(first["name"], "Fantasimab");
    EXPECT_EQ(first["legendgroup"], "1");
    EXPECT_TRUE(first["showlegend"].toBool());
    EXPECT_EQ(first["marker"].toObject()["color"], "#1f77b4");
    EXPECT_EQ(first["hovertemplate"].toString().toStdString(), kTimelineBarHover);
    EXPECT_EQ(first["x"].toArray(), (QJsonArray{"P1", "P1"}));
    EXPECT_EQ(first["width"].toArray(), (QJsonArray{0.3, 0.3}));
    EXPECT_NEAR(centre_of(first, 0, codes), 0.0, 1e-12);
    EXPECT_EQ(first["base"].toArray(), (QJsonArray{"2024-01-01", "2024-03-10"}));
    EXPECT_EQ(first["y"].toArray()[0].toDouble(), double(kMsPerDay));
    // A one-day interval lasts 2 days.
    EXPECT_EQ(row_of(first), (QStringList{"P1", "Fantasimab", "01-01-2024", "02-01-2024", "No", "2 gg"}));
    EXPECT_EQ(row_of(first, 1)[0], "P1");
    EXPECT_EQ(row_of(first, 1)[4], "Sì");

    const QJsonObject second = data[2].toObject();
    EXPECT_EQ(second["name"], "2");
    EXPECT_EQ(second["legendgroup"], "2");
    EXPECT_EQ(second["marker"].toObject()["color"], "#9edae5");
    EXPECT_TRUE(second["showlegend"].toBool());
    EXPECT_EQ(row_of(second), (QStringList{"P1", "2", "02-01-2024", "30-01-2024", "Sì", "29 gg"}));
    EXPECT_NEAR(centre_of(second, 1, codes), 1.0, 1e-12);

    const QJsonObject curve = data[3].toObject();
    EXPECT_EQ(curve["name"], "Curva Arruolamento");
    EXPECT_EQ(curve["mode"], "lines+markers");
    EXPECT_EQ(curve["line"].toObject()["dash"], "dot");
    EXPECT_EQ(curve["line"].toObject()["color"], "red");
    EXPECT_EQ(curve["marker"].toObject()["size"].toDouble(), 4.0);
    EXPECT_EQ(curve["x"].toArray(), (QJsonArray{"P1", "P2"}));
    EXPECT_EQ(curve["y"].toArray()[0].toString(), "2024-01-01");
    EXPECT_EQ(curve["y"].toArray()[1].toString(), "2024-01-05");

    const QJsonObject layout = fig["layout"].toObject();
    EXPECT_EQ(layout["title"].toObject()["text"], "Timeline Interattiva dei Trattamenti");
    EXPECT_EQ(layout["xaxis"].toObject()["title"].toObject()["text"], "Codice Paziente");
    EXPECT_EQ(layout["xaxis"].toObject()["type"], "category");
    EXPECT_EQ(layout["xaxis"].toObject()["categoryarray"].toArray(), (QJsonArray{"P1", "P2"}));
    EXPECT_EQ(layout["xaxis"].toObject()["tickangle"].toDouble(), -90.0);
    EXPECT_EQ(layout["yaxis"].toObject()["type"], "date");
    EXPECT_EQ(layout["yaxis"].toObject()["title"].toObject()["text"], "Data (Timeline)");
    EXPECT_EQ(layout["hovermode"], "closest");
    EXPECT_EQ(layout["barmode"], "overlay");
    EXPECT_EQ(layout["height"].toDouble(), 900.0);
    EXPECT_EQ(layout["legend"].toObject()["orientation"], "h");
    EXPECT_EQ(layout["legend"].toObject()["y"].toDouble(), -0.2);
}

TEST(TimelineFigure, ByPddRawDosesGapOnlyPeriodsAndSideBySideBars) {
    const PreparedRows rows = prepare_timeline_rows(data());
    TimelineOptions o;
    o.view = TimelineView::Export;
    o.colour_by_pdd = true;
    const std::vector<std::string> order{"P1", "P2"};
    const html::Figure fig = timeline_figure(build_timeline(rows, o, &order), {});
    const QJsonArray data = fig.traces();

    // The dose names: 100 and 104 are two entries and two colours; no dose is N/D in gray.
    QStringList names, groups, colours;
    QJsonObject dose104;
    for (const auto& v : data) {
        const QJsonObject t = v.toObject();
        if (t["type"] != "bar") continue;
        EXPECT_TRUE(t["showlegend"].toBool());
        names << t["name"].toString();
        groups << t["legendgroup"].toString();
        colours << t["marker"].toObject()["color"].toString();
        if (t["legendgroup"] == "104.0") dose104 = t;
    }
    EXPECT_EQ(names, (QStringList{"PDD: 100.0", "PDD: 104.0", "PDD: N/D"}));
    EXPECT_EQ(groups, (QStringList{"100.0", "104.0", "N/D"}));
    EXPECT_EQ(colours, (QStringList{"#1f77b4", "#2ca02c", "#808080"}));

    // P2 changes dose from 104 to 100 without a gap: one bar in the first dose's colour.
    const qsizetype last = dose104["x"].toArray().size() - 1;
    EXPECT_EQ(dose104["x"].toArray()[last].toString(), "P2");
    EXPECT_EQ(row_of(dose104, last), (QStringList{"P2", "2 (PDD: 104.0)", "05-01-2024", "25-01-2024", "No", "21 gg"}));

    // Overlapping periods of two drugs: bars at -0.1 / +0.1, 0.18 wide; each keeps its own
    // period's start and end and shows its interval's duration.
    const Table overlap = make_table({"code", "drug_id", "dos"}, {{"P", 1, Date{2024, 1, 1}},
                                                                  {"P", 1, Date{2024, 1, 31}},
                                                                  {"P", 2, Date{2024, 1, 11}},
                                                                  {"P", 2, Date{2024, 2, 20}}});
    o.colour_by_pdd = false;
    const QJsonArray bars = timeline_figure(build_timeline(prepare_timeline_rows(overlap), o), {}).traces();
    ASSERT_EQ(bars.size(), 3);  // drug 1, drug 2, curve
    const QJsonObject d1 = bars[0].toObject(), d2 = bars[1].toObject();
    ASSERT_EQ(d1["x"].toArray().size(), 2);  // alone, then beside drug 2
    ASSERT_EQ(d2["x"].toArray().size(), 2);  // beside drug 1, then alone
    EXPECT_NEAR(centre_of(d1, 1, {"P"}), -0.1, 1e-12);
    EXPECT_NEAR(centre_of(d2, 0, {"P"}), 0.1, 1e-12);
    EXPECT_NEAR(d1["width"].toArray()[1].toDouble(), 0.18, 1e-12);
    EXPECT_NEAR(centre_of(d2, 1, {"P"}), 0.0, 1e-12);
    EXPECT_EQ(row_of(d1, 0), (QStringList{"P", "1", "01-01-2024", "31-01-2024", "No", "11 gg"}));
    EXPECT_EQ(row_of(d1, 1), (QStringList{"P", "1", "01-01-2024", "31-01-2024", "No", "21 gg"}));
    EXPECT_EQ(row_of(d2, 0), (QStringList{"P", "2", "11-01-2024", "20-02-2024", "No", "21 gg"}));
}

}  // namespace
}  // namespace corvane
