// The texts of a crowded chart are chosen on another thread while the shapes below them are
// drawn: the picture must be the one a choice made within the drawing gives, at every view, on
// screen and in an export.
#include "common/text_marks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <limits>

#include "common/chart_view.h"
#include "support/scoped_setting.h"

namespace corvane::chart {
namespace {

// A chart of `patients` categories at its full view, shown, with what add_marks(i) adds for
// each patient.
void show_chart(ChartView& view, QSize size, int patients, QCPRange values, const std::function<void(int)>& add_marks) {
    view.resize(size);
    view.show();
    QStringList codes;
    for (int i = 0; i < patients; ++i) {
        codes << QStringLiteral("P%1").arg(i);
        add_marks(i);
    }
    view.set_category_axis(view.x_axis(), codes, 8);
    view.y_axis()->setRange(values);
    view.finish();
    QApplication::processEvents();
}

TEST(TextMarks, ChosenAsideTheyLookAsChosenInTheDrawing) {
    test::ScopedSetting<std::size_t> restore(TextMarks::chosen_aside_from, TextMarks::chosen_aside_from);
    ChartView view;
    view.resize(800, 500);
    view.show();
    QStringList codes;
    TextMarks* marks = view.text_marks();
    QFont f9 = view.font(), f8 = view.font();
    f9.setPointSize(9);
    f8.setPointSize(8);
    const int x_style = marks->style(f9, Qt::red, Qt::AlignLeft), plus_style = marks->style(f8, Qt::red, Qt::AlignRight);
    for (int i = 0; i < 6000; ++i) {
        codes << QStringLiteral("P%1").arg(i);
        for (int k = 0; k < 3; ++k) {
            const double y = (i * 7919 + k * 104729) % 1000 * 0.5;
            marks->add(x_style, i, y, QStringLiteral("X"));
            marks->add(plus_style, i, y - 0.3, QStringLiteral("+%1").arg((i + k) % 90));
        }
    }
    view.set_category_axis(view.x_axis(), codes, 8);
    view.y_axis()->setRange(-10, 520);
    view.finish();
    QApplication::processEvents();

    struct View {
        const char* what;
        double x_lo, x_hi, y_lo, y_hi;  // NaN: the full view
    };
    const double full = std::numeric_limits<double>::quiet_NaN();
    for (const View& v : {View{"full view", full, full, full, full}, View{"zoomed in", 2000.5, 2120.2, 100, 180},
                          View{"panned", -300.7, 5700.1, 40, 560}}) {
        view.nav_bar()->home();
        if (!std::isnan(v.x_lo)) {
            view.x_axis()->setRange(v.x_lo, v.x_hi);
            view.y_axis()->setRange(v.y_lo, v.y_hi);
        }
        TextMarks::chosen_aside_from = 0;
        view.replot();
        const QImage aside = view.plot()->grab().toImage();
        const QImage exported_aside = view.plot()->toPixmap(800, 460).toImage();
        TextMarks::chosen_aside_from = std::numeric_limits<std::size_t>::max();
        view.replot();
        EXPECT_EQ(aside, view.plot()->grab().toImage()) << v.what;
        EXPECT_EQ(exported_aside, view.plot()->toPixmap(800, 460).toImage()) << v.what;
    }
}

TEST(TextMarks, ARedrawOfTheSameViewKeepsItsChoiceUntilTheViewOrTheMarksChange) {
    // A hover or a highlight redraws the same view: the marks chosen for it are shown again.
    // A mark added, or another view, must choose again.
    test::ScopedSetting<std::size_t> aside(TextMarks::chosen_aside_from, 0);
    ChartView view;
    TextMarks* marks = view.text_marks();
    const int style = marks->style(view.font(), Qt::red, Qt::AlignLeft);
    show_chart(view, {600, 400}, 400, {0, 1000}, [&](int i) { marks->add(style, i, 100 + (i * 37) % 300, QStringLiteral("X")); });
    const auto picture = [&] {
        view.replot();
        return view.plot()->grab().toImage();
    };
    const QImage first = picture();
    EXPECT_EQ(picture(), first) << "the same view again";
    view.x_axis()->setRange(100, 200);
    EXPECT_NE(picture(), first) << "zoomed in";
    view.nav_bar()->home();
    EXPECT_EQ(picture(), first) << "back at the full view";
    marks->add(style, 200, 900, QStringLiteral("Nuovo"));  // alone near the top
    EXPECT_NE(picture(), first) << "a mark added";
}

TEST(TextMarks, ANewChartShowsAtOnceAndItsMarksFollowOnceChosen) {
    // A chart drawn anew does not wait for its marks: they are left out of its first drawing
    // and the plot is drawn again, with them, as soon as they are chosen.
    test::ScopedSetting<std::size_t> aside(TextMarks::chosen_aside_from, 0);
    ChartView view;
    TextMarks* marks = view.text_marks();
    const int style = marks->style(view.font(), Qt::red, Qt::AlignLeft);
    show_chart(view, {800, 500}, 20000, {-10, 520}, [&](int i) {
        for (int k = 0; k < 20; ++k) marks->add(style, i, (i * 7919 + k * 104729) % 1000 * 0.5, QStringLiteral("X"));
    });
    const QImage with_marks = view.plot()->grab().toImage();
    const QCPRange full_x = view.x_axis()->range(), full_y = view.y_axis()->range();

    view.x_axis()->setRange(10, 20);  // elsewhere, so that the marks are chosen again
    view.replot();
    QApplication::processEvents();  // no drawing left queued
    view.x_axis()->setRange(full_x);
    view.y_axis()->setRange(full_y);
    view.choose_marks_early();
    view.plot()->replot();
    const bool left_out = view.plot()->grab().toImage() != with_marks;
    QElapsedTimer waited;
    waited.start();
    while (view.plot()->grab().toImage() != with_marks && waited.elapsed() < 10000) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(view.plot()->grab().toImage(), with_marks) << (left_out ? "drawn again with its marks" : "drawn with its marks");
}

}  // namespace
}  // namespace corvane::chart
