/*
 * Checks the standalone HTML chart export by building two figures: an enrollment-style chart (a
 * dashed lead-in, two stacked duration bars with hover data, a curve, and markers on a secondary
 * axis) and a pair of pies. Each figure goes through render_page or write_page. The tests check
 * that the plotly bundle and the marks script are inlined whole and that nothing refers to an
 * outside address. They also check that text such as "</script>" in a title or in customdata
 * cannot end a script early, that writing leaves one file equal byte for byte to the page rendered
 * in memory, and that headless Chromium draws the expected points and slices.
 */
#include "common/html_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/dates.h"
#include "support/odd_paths.h"

namespace corvane::html {
namespace {

// Holds five traces, the count the embedded JSON must show. The first bar's customdata carries
// "</script>" and the title carries angle brackets, so the page's escaping is exercised on both.
Figure enrollment_like_figure() {
    const std::int64_t d0 = make_datetime(2023, 1, 10), d1 = make_datetime(2023, 3, 1), d2 = make_datetime(2023, 6, 5);
    Figure fig;
    // Times are millisecond datetimes, so d0 - 5 * kMsPerDay lies five days before d0; this
    // lead-in has no hover and no legend entry.
    fig.add(Trace::scatter("lines").x(QJsonArray{0, 0}).y(dates({d0 - 5 * kMsPerDay, d0})).line("gray", 1, "dash")
                .showlegend(false).no_hover());
    // Each bar rises from its base (d0, then d1) by its duration, so the two bars stack end to
    // end; Chromium counts them as two points.
    fig.add(Trace::bar().x(QJsonArray{0, 0}).y(QJsonArray{duration_value(d0, d1), duration_value(d1, d2)})
                .base(dates({d0, d1})).width(0.6).set("marker.color", QJsonArray{"#1f77b4", "#9edae5"})
                .customdata(QJsonArray{QJsonArray{"</script>", "10-01-2023", "01-03-2023", "50 gg"},
                                       QJsonArray{"A1", "01-03-2023", "05-06-2023", "96 gg"}})
                .hovertemplate("<b>Paziente:</b> %{customdata[0]}<extra></extra>").showlegend(false));
    fig.add(Trace::scatter("lines").name("Curva Arruolamento").x(QJsonArray{0}).y(dates({d0})).line("black", 2));
    fig.add(Trace::scatter("markers").name("Ultima Somministrazione").x(QJsonArray{0}).y(dates({d2}))
                .marker("orange", "triangle-down", 8));
    fig.add(Trace::scatter("markers").name("Delta Giorni").x(QJsonArray{0}).y(QJsonArray{146})
                .marker("green", "line-ew", 10).set("marker.line.width", 2).set("marker.line.color", "green").on_secondary_y());
    fig.annotate(Annotation::at(0, date_value(d2), "X").shift(0, 10).font("red", 10));
    fig.title("Curva <Arruolamento> Interattiva").height(800).date_axis("yaxis", "Date");
    fig.category_ticks("xaxis", {"A1"});
    fig.secondary_y("Delta Giorni", "green");
    fig.set("showlegend", true);
    return fig;
}

Figure pie_figure() {
    Figure fig;
    fig.add(Trace::pie().name("Sesso").labels(QJsonArray{"F", "M"}).values(QJsonArray{3, 5})
                .set("marker.colors", QJsonArray{"#ff9999", "#66b3ff"}).set("domain.x", QJsonArray{0, 0.45}));
    fig.add(Trace::pie().name("PDD Var").labels(QJsonArray{"var=1", "var=2"}).values(QJsonArray{70, 30})
                .set("domain.x", QJsonArray{0.55, 1}));
    fig.title("Analisi Distribuzione (Sesso e PDD)").height(500);
    return fig;
}

// The bundle is compiled in only after the setup script has fetched it. The size floor and the
// name near its start show that a whole library was embedded rather than a stub.
TEST(HtmlPage, ScriptIsEmbeddedAtBuildTime) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE) << "run scripts/setup.sh before configuring";
    const std::string_view js = plotly_script();
    EXPECT_GT(js.size(), 500'000u);
    EXPECT_NE(js.substr(0, 200).find("plotly.js"), std::string_view::npos);
    EXPECT_EQ(plotly_version(), "2.35.3");
}

TEST(HtmlPage, PageIsSelfContainedWithValidFigure) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE);
    const std::string page = render_page(enrollment_like_figure());
    const QString p = QString::fromStdString(page);

    // The scripts stand inline, whole; nothing is loaded from elsewhere.
    EXPECT_NE(page.find(plotly_script()), std::string::npos);
    ASSERT_FALSE(marks_script().empty());
    EXPECT_NE(page.find(marks_script()), std::string::npos);
    // Any script tag with a src attribute, or any link tag whose href starts with http or https,
    // would make the page load something from elsewhere.
    EXPECT_FALSE(p.contains(QRegularExpression("<script[^>]*\\bsrc\\s*=", QRegularExpression::CaseInsensitiveOption)));
    EXPECT_FALSE(p.contains(QRegularExpression("<link[^>]*\\bhref\\s*=\\s*\"?https?:", QRegularExpression::CaseInsensitiveOption)));
    // Outside the bundle (which names its optional add-ons' addresses), no address at all.
    QString outside = p;
    // The bundle text is cut out first because it legitimately contains addresses; what is left
    // must have none.
    outside.remove(QString::fromUtf8(plotly_script().data(), qsizetype(plotly_script().size())));
    EXPECT_FALSE(outside.contains("http")) << outside.toStdString();
    EXPECT_TRUE(p.contains("<title>Curva &lt;Arruolamento&gt; Interattiva</title>"));
    EXPECT_TRUE(p.contains("height:800px"));
    // The one closing tag of each script is its own: a patient code cannot close it early.
    EXPECT_EQ(p.count("</script>"), 4);  // plotly, the marks, the figure, the call

    const QString begin = "<script type=\"application/json\" id=\"corvane-figure\">";
    // If the tag were missing, indexOf would give -1 and from would be begin.size() - 1, so the
    // ASSERT_GT below catches it.
    const qsizetype from = p.indexOf(begin) + begin.size();
    const qsizetype to = p.indexOf("</script>", from);
    ASSERT_GT(from, begin.size());
    ASSERT_GT(to, from);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.mid(from, to - from).toUtf8(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    EXPECT_EQ(doc.object()["data"].toArray().size(), 5);
    // The hostile string comes back unchanged after parsing, so the escaping that keeps it from
    // closing the tag does not alter the data.
    EXPECT_EQ(doc.object()["data"].toArray()[1].toObject()["customdata"].toArray()[0].toArray()[0].toString(), "</script>");
}

TEST(HtmlPage, WritesAtomically) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE);
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString path = dir.filePath("curva.html");
    write_page(path.toStdString(), enrollment_like_figure());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<!DOCTYPE html>"));
    // Hidden files are listed too, so a leftover temporary sibling of any name would raise the
    // count above one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left

    // A missing parent folder must raise an error; it is not created.
    EXPECT_THROW(write_page(dir.filePath("missing/folder/x.html").toStdString(), pie_figure()), std::exception);
}

// The file is streamed through a buffer: byte for byte the page rendered in memory, also when
// the figure's columns are far longer than the buffer.
TEST(HtmlPage, StreamedFileIsTheRenderedPage) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE);
    Figure big = enrollment_like_figure();
    Column x = Column::texts(), y = Column::numbers();
    // 300,000 rows, with labels repeating every 5000, make the columns far longer than the write
    // buffer.
    for (int i = 0; i < 300'000; ++i) {
        x.add_text("P" + std::to_string(i % 5000));
        y.add_number(i * 0.5);
    }
    big.add(Trace::scatter("markers").x(std::move(x)).y(std::move(y)));
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const Figure small = enrollment_like_figure();
    // Both figures are written to the same path, so each pass overwrites the last file.
    for (const Figure* fig : std::initializer_list<const Figure*>{&big, &small}) {
        const Figure& f = *fig;
        const QString path = dir.filePath("page.html");
        write_page(path.toStdString(), f);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        const std::string rendered = render_page(f);
        // The sizes are compared first so a mismatch reports its lengths; the plain boolean check
        // that follows avoids printing both pages on failure.
        EXPECT_EQ(std::size_t(written.size()), rendered.size());
        EXPECT_TRUE(written.toStdString() == rendered);
    }
}

// Opens the pages in headless Chromium, with no network, and checks that plotly drew them
// without a script error. Skipped where Chromium is not installed.
TEST(HtmlPage, RendersInHeadlessChromium) {
    ASSERT_TRUE(HTML_CHARTS_AVAILABLE);
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed";
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    struct Case { const char* name; Figure fig; int points, slices; };
    const Case cases[] = {
        {"curva.html", enrollment_like_figure(), 4, 0},  // 2 bars, a triangle, a dash
        {"torta.html", pie_figure(), 0, 4},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        write_page(path.toStdString(), c.fig);
        QProcess proc;
        // The profile lives in the temporary folder, and the virtual time budget lets plotly
        // finish drawing before the DOM is dumped.
        proc.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                              "--no-first-run", "--user-data-dir=" + dir.filePath("profile"),
                              "--proxy-server=127.0.0.1:9", "--enable-logging=stderr", "--v=0",
                              "--virtual-time-budget=5000", "--dump-dom", QUrl::fromLocalFile(path).toString()});
        ASSERT_TRUE(proc.waitForFinished(60000)) << c.name;
        const QString dom = QString::fromUtf8(proc.readAllStandardOutput());
        const QString log = QString::fromUtf8(proc.readAllStandardError());
        // A main-svg element appears only once plotly has drawn. An "Uncaught" line in the stderr
        // log means a script error.
        EXPECT_TRUE(dom.contains("class=\"main-svg\"")) << c.name << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("Uncaught")) << c.name << "\n" << log.toStdString();
        // Bars and markers render as point elements (2 + 1 + 1 = 4 for the curve figure); the two
        // pies give 2 + 2 = 4 slices.
        EXPECT_EQ(dom.count("class=\"point\""), c.points) << c.name;
        EXPECT_EQ(dom.count("class=\"slice\""), c.slices) << c.name;
    }
}

}  // namespace
}  // namespace corvane::html
