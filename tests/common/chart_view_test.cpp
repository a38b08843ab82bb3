#include "common/chart_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/swatch_legend.h"
#include "data/dates.h"
#include "support/scripted_dialogs.h"
#include "support/odd_paths.h"

namespace corvane::chart {
namespace {

const double kDay = double(kMsPerDay);
const double kJan1 = double(make_datetime(2023, 1, 1));

// Three patients, one or two segments each, on a date axis; hover texts name patient and tag.
struct SmallChart {
    ChartView view;
    QVector<QCPCurve*> curves;
    SmallChart() {
        view.resize(900, 600);
        view.show();
        view.clear();
        view.set_category_axis(view.x_axis(), {"P0", "P1", "P2"}, 8);
        view.set_date_axis(view.y_axis());
        view.y_axis()->setRange(kJan1 - 5 * kDay, kJan1 + 205 * kDay);
        SegmentCurves s;
        const int c0 = s.style({QColor("#1f77b4"), 2}), c1 = s.style({QColor("#9edae5"), 2});
        s.add(c0, 0, kJan1, 0, kJan1 + 100 * kDay, 0);
        s.add(c1, 0, kJan1 + 100 * kDay, 0, kJan1 + 200 * kDay, 1);
        s.add(c0, 1, kJan1 + 50 * kDay, 1, kJan1 + 60 * kDay, 2);
        s.add(c0, 2, kJan1 + 10 * kDay, 2, kJan1 + 20 * kDay, 3);
        curves = view.add_segments(s, nullptr, [](int tag) { return QStringLiteral("tag %1").arg(tag); });
        view.finish();
    }
    QPointF px(double x, double y) const { return {view.x_axis()->coordToPixel(x), view.y_axis()->coordToPixel(y)}; }
    void move_to(const QPointF& p, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent ev(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.plot(), &ev);
    }
    void mouse(QEvent::Type type, const QPointF& p) {
        QMouseEvent ev(type, p, view.plot()->mapToGlobal(p), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.plot(), &ev);
    }
    void drag(const QPointF& from, const QPointF& to) {
        mouse(QEvent::MouseButtonPress, from);
        move_to((from + to) / 2, Qt::LeftButton);
        move_to(to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to);
        QTest::qWait(20);
    }
};

TEST(ChartViewHover, NearestSegmentAnswers) {
    SmallChart c;
    struct Case { double x, y_days, dx_px; QString text; };
    const Case cases[] = {
        {0, 50, 0, "tag 0"},     // the middle of a long segment, not only its ends
        {0, 150, 3, "tag 1"},    // a few pixels beside the line
        {1, 55, -2, "tag 2"},
        {2, 100, 0, ""},         // patient 2 has nothing there
        {0.5, 50, 0, ""},        // between two patients: too far from both
    };
    for (const Case& k : cases) {
        const QPointF p = c.px(k.x, kJan1 + k.y_days * kDay) + QPointF(k.dx_px, 0);
        EXPECT_EQ(c.view.hover_text_at(p), k.text) << k.x << " " << k.y_days;
    }
    // Exactly at the shared end of two segments of patient 0, either is a right answer; a bit
    // above, the upper one.
    EXPECT_EQ(c.view.hover_text_at(c.px(0, kJan1 + 104 * kDay)), "tag 1");

    // The tip follows the pointer and hides off the shapes.
    c.move_to(c.px(1, kJan1 + 55 * kDay));
    EXPECT_TRUE(c.view.hover_tip_visible());
    EXPECT_EQ(c.view.hover_tip_text(), "tag 2");
    c.move_to(c.px(2, kJan1 + 150 * kDay));
    EXPECT_FALSE(c.view.hover_tip_visible());

    // A hidden plottable does not answer.
    c.curves[0]->setVisible(false);
    EXPECT_EQ(c.view.hover_text_at(c.px(1, kJan1 + 55 * kDay)), "");
}

TEST(ChartViewNavigation, ZoomPanBackForwardAndHome) {
    SmallChart c;
    NavBar* nav = c.view.nav_bar();
    const QCPRange x0 = c.view.x_axis()->range(), y0 = c.view.y_axis()->range();

    // Box zoom around patient 1.
    nav->set_mode(NavBar::Mode::Zoom);
    c.drag(c.px(0.6, kJan1 + 40 * kDay), c.px(1.4, kJan1 + 70 * kDay));
    const QCPRange xz = c.view.x_axis()->range(), yz = c.view.y_axis()->range();
    EXPECT_NEAR(xz.lower, 0.6, 0.02);
    EXPECT_NEAR(xz.upper, 1.4, 0.02);
    EXPECT_NEAR((yz.upper - yz.lower) / kDay, 30, 1);
    EXPECT_TRUE(nav->can_back());

    // Pan: dragging right moves the view left.
    nav->set_mode(NavBar::Mode::Pan);
    c.drag(c.px(1.0, kJan1 + 50 * kDay), c.px(1.2, kJan1 + 50 * kDay));
    EXPECT_NEAR(c.view.x_axis()->range().lower, xz.lower - 0.2, 0.02);

    // The wheel zooms (in, around the pointer) and makes one history entry.
    nav->set_mode(NavBar::Mode::None);
    const double before = c.view.x_axis()->range().size();
    const QPointF mid = c.view.plot()->axisRect()->rect().center();
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(mid, c.view.plot()->mapToGlobal(mid), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(c.view.plot(), &wheel);
    }
    EXPECT_LT(c.view.x_axis()->range().size(), before);
    QTest::qWait(600);

    // Back twice returns to the zoom box view, forward once to the pan.
    nav->back();
    nav->back();
    EXPECT_NEAR(c.view.x_axis()->range().lower, xz.lower, 1e-9);
    EXPECT_NEAR(c.view.y_axis()->range().upper, yz.upper, 1e-3);
    nav->forward();
    EXPECT_NEAR(c.view.x_axis()->range().lower, xz.lower - 0.2, 0.02);

    // Home: the full view of the drawing, on every axis.
    nav->home();
    EXPECT_EQ(c.view.x_axis()->range(), x0);
    EXPECT_EQ(c.view.y_axis()->range(), y0);
    nav->back();  // home is a step of its own
    EXPECT_NEAR(c.view.x_axis()->range().lower, xz.lower - 0.2, 0.02);
}

TEST(ChartViewCategories, LabelsThinOutWhenCrowdedAndHighlightTakesOne) {
    ChartView view;
    view.resize(900, 600);
    view.show();
    QStringList codes;
    for (int i = 0; i < 5000; ++i) codes << QStringLiteral("PAZ%1").arg(i);
    auto ticker = view.set_category_axis(view.x_axis(), codes, 8);
    view.set_highlight(1234);
    view.finish();
    EXPECT_GT(ticker->last_step(), 10);  // 5,000 labels cannot all stand in 900 pixels
    view.x_axis()->setRange(1220, 1250);
    view.replot();
    EXPECT_EQ(ticker->last_step(), 1);

    QVector<double> ticks;
    QVector<QString> labels;
    ticker->generate(view.x_axis()->range(), QLocale(), 'g', 6, ticks, nullptr, &labels);
    ASSERT_EQ(ticks.size(), 31);  // 1220 .. 1250, both ends included
    const int at = int(ticks.indexOf(1234.0));
    ASSERT_GE(at, 0);
    EXPECT_EQ(labels[at], "");  // drawn in red by the highlight instead
    EXPECT_EQ(labels[at + 1], "PAZ1235");

    QPointF tail, tip;
    ASSERT_TRUE(view.highlight_overlay()->arrow_line(&tail, &tip));
    const QRect r = view.plot()->axisRect()->rect();
    EXPECT_NEAR(tip.x(), view.x_axis()->coordToPixel(1234), 0.5);
    EXPECT_EQ(tip.y(), r.top());
    EXPECT_NEAR(tip.y() - tail.y(), 0.05 * r.height(), 0.5);
    EXPECT_GE(tail.y(), 0);  // room was made above the plot area
    EXPECT_EQ(view.highlight_overlay()->label(), "PAZ1234");

    view.set_highlight(std::nullopt);
    EXPECT_FALSE(view.highlight().has_value());
    EXPECT_FALSE(view.highlight_overlay()->arrow_line(&tail, &tip));
    EXPECT_EQ(ticker->hidden_label(), -1);
}

TEST(ChartViewSave, PngAndPdfThroughTheCallback) {
    SmallChart c;
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    QStringList answers{dir.filePath("curva.png"), dir.filePath("curva.pdf"), dir.filePath("senza_estensione"), QString()};
    QStringList asked;
    c.view.nav_bar()->set_save_path_provider([&](const QString& suggested) {
        asked << suggested;
        return answers.takeFirst();
    });
    QStringList saved, failed;
    QObject::connect(c.view.nav_bar(), &NavBar::saved, [&](const QString& p) { saved << p; });
    QObject::connect(c.view.nav_bar(), &NavBar::save_failed, [&](const QString& m) { failed << m; });
    auto* save = c.view.nav_bar()->findChild<QToolButton*>("save");
    ASSERT_NE(save, nullptr);
    for (int i = 0; i < 4; ++i) save->click();  // the last answer cancels
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0], "grafico.png");
    EXPECT_EQ(saved.size(), 3);
    EXPECT_TRUE(failed.isEmpty());

    QFile png(dir.filePath("curva.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    QFile pdf(dir.filePath("curva.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(QFile::exists(dir.filePath("senza_estensione.png")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary files

    // A folder that does not exist: a message for the window, no crash.
    answers = QStringList{dir.filePath("manca/curva.png")};
    save->click();
    EXPECT_EQ(failed.size(), 1);
}

// Without a path callback the bar asks through the application's dialog seam, and with nobody
// listening for failures it shows the error box itself.
TEST(ChartViewSave, DialogSeamWhenNoCallback) {
    SmallChart c;
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    auto scripted = std::make_unique<test::ScriptedDialogs>();
    test::ScriptedDialogs* d = scripted.get();
    auto previous = set_dialogs(std::move(scripted));
    d->answer(dir.filePath("vista.png"));
    d->answer(dir.filePath("manca/vista.png"));
    auto* save = c.view.nav_bar()->findChild<QToolButton*>("save");
    save->click();
    save->click();
    const auto restored = set_dialogs(std::move(previous));  // keeps the scripted one alive
    EXPECT_TRUE(QFile::exists(dir.filePath("vista.png")));
    ASSERT_EQ(d->boxes.size(), 1u);
    EXPECT_EQ(d->boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(d->boxes[0].text.contains("manca/vista.png"));
}

// Long codes turned upright push the axis title down: a legend under the plot starts below both,
// whatever share of the height it was given.
TEST(SwatchLegendPlace, StandsBelowLongUprightCodesAndTheAxisTitle) {
    ChartView view;
    view.resize(1000, 700);
    view.show();
    view.clear();
    QStringList codes;
    for (int i = 0; i < 12; ++i) codes << QStringLiteral("a878e870%1c1f5e0b1c4d2e7f9").arg(i, 2, 10, QLatin1Char('0'));
    view.set_category_axis(view.x_axis(), codes, 9);
    view.x_axis()->setLabel(QStringLiteral("Codice Paziente (ordinato per prima somministrazione assoluta)"));
    auto* legend = new SwatchLegend(view.plot());
    legend->set_offset_share(0.05);
    legend->set(QStringLiteral("Legenda"), {{QStringLiteral("Farmaco 1001"), QColor("#1f77b4")}}, 6, view.font());
    view.finish();
    view.plot()->replot();
    QCPAxis* x = view.x_axis();
    double longest = 0;
    for (const QString& code : codes) longest = std::max(longest, QFontMetricsF(x->tickLabelFont()).horizontalAdvance(code));
    const double title_bottom = x->axisRect()->bottom() + longest + QFontMetricsF(x->labelFont()).height();
    EXPECT_GT(legend->box().top(), title_bottom);
}

}  // namespace
}  // namespace corvane::chart
