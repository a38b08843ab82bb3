// Times the redraws of an enrollment chart of 5,000 patients: building it, then panning,
// zooming, changing the highlight and answering hover. Target: pan, zoom, highlight and the
// full-view replot within 33 ms (30 frames a second). A new highlight redraws only the grid and
// the axes (ChartView::show_highlight), as the curve window's search does at the full view.
// With a folder, it also saves the full view drawn the quick way (full_view.png) and drawn
// curve by curve and text by text within the drawing (full_view_plain.png), for image_diff.
//   QT_QPA_PLATFORM=offscreen build/bench/chart_bench [patients] [repeats] [folder]
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "timing.h"
#include "common/text_marks.h"
#include "common/upright_columns.h"
#include "enrollment_demo.h"

namespace {

using corvane::bench::Timing;
using corvane::bench::time_it;

void report(const char* what, Timing t) { std::printf("%-34s median %7.1f ms   worst %7.1f ms\n", what, t.median, t.worst); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    const auto patients = corvane::demo::make_patients(n);
    corvane::chart::ChartView view;
    view.resize(1200, 900);
    view.show();
    QApplication::processEvents();

    corvane::demo::DrawStats stats;
    report("draw from scratch (build + replot)", time_it(5, [&](int) { stats = corvane::demo::draw_enrollment(view, patients, 28, n / 2); }));
    std::printf("  %d patients, %zu segments, %zu text marks\n", n, stats.segments, stats.marks);
    QCustomPlot* plot = view.plot();
    const auto redraw = [&] { plot->replot(QCustomPlot::rpImmediateRefresh); };

    report("replot, full view", time_it(repeats, [&](int) { redraw(); }));
    report("pan, full view", time_it(repeats, [&](int r) {
        const double d = view.x_axis()->range().size() * 0.02 * (r % 2 ? -1 : 1);
        view.x_axis()->moveRange(d);
        view.y_axis()->moveRange(view.y_axis()->range().size() * 0.01);
        redraw();
    }));
    view.nav_bar()->home();
    report("wheel zoom in, step by step", time_it(repeats, [&](int) {
        view.x_axis()->scaleRange(0.85, view.x_axis()->range().center());
        view.y_axis()->scaleRange(0.85, view.y_axis()->range().center());
        redraw();
    }));
    report("pan, zoomed in", time_it(repeats, [&](int r) {
        view.x_axis()->moveRange(view.x_axis()->range().size() * 0.05 * (r % 2 ? -1 : 1));
        redraw();
    }));
    view.nav_bar()->home();
    report("home (back to full view)", time_it(repeats, [&](int r) {
        view.x_axis()->setRange(r, r + 100);
        view.nav_bar()->home();
        plot->repaint();
    }));
    report("highlight another patient", time_it(repeats, [&](int r) {
        view.show_highlight((r * 997) % n);
        plot->repaint();
    }));
    // The curve window draws a grid line at every labelled patient: the highlight's own tick moves
    // one, and the whole plot is drawn again (nothing is built again).
    view.x_axis()->grid()->setVisible(true);
    view.finish();  // as the window's chart is finished, with its grid on
    report("highlight, grid on the patients", time_it(repeats, [&](int r) {
        view.show_highlight((r * 991) % n);
        plot->repaint();
    }));
    view.x_axis()->grid()->setVisible(false);
    view.finish();
    // What each part costs: the full-view replot with that part hidden.
    view.nav_bar()->home();
    const double full = time_it(repeats, [&](int) { redraw(); }).median;
    std::printf("  breakdown of the full-view replot (%.1f ms):\n", full);
    const auto without = [&](const char* what, const std::function<void(bool)>& show) {
        show(false);
        const double t = time_it(repeats, [&](int) { redraw(); }).median;
        show(true);
        std::printf("    %-30s %6.1f ms\n", what, full - t);
    };
    QCPCurve* lead = qobject_cast<QCPCurve*>(plot->plottable(0));
    without("lead-in lines (dashed)", [&](bool on) { lead->setVisible(on); });
    without("segments (20 curves)", [&](bool on) {
        for (int i = 1; i < plot->plottableCount(); ++i)
            if (qobject_cast<QCPCurve*>(plot->plottable(i))) plot->plottable(i)->setVisible(on);
    });
    without("markers and enrollment line", [&](bool on) {
        for (int i = 0; i < plot->graphCount(); ++i) plot->graph(i)->setVisible(on);
    });
    without("text marks", [&](bool on) { plot->layer("marks")->setVisible(on); });
    without("axes and tick labels", [&](bool on) { plot->layer("axes")->setVisible(on); });
    without("grid", [&](bool on) { plot->layer("grid")->setVisible(on); });

    if (argc > 3) {
        const QString folder = QString::fromLocal8Bit(argv[3]);
        view.nav_bar()->home();
        redraw();
        plot->grab().save(folder + "/full_view.png");
        const std::size_t columns = corvane::chart::UprightColumns::worth_from, aside = corvane::chart::TextMarks::chosen_aside_from;
        corvane::chart::UprightColumns::worth_from = std::numeric_limits<std::size_t>::max();
        corvane::chart::TextMarks::chosen_aside_from = std::numeric_limits<std::size_t>::max();
        redraw();
        plot->grab().save(folder + "/full_view_plain.png");
        corvane::chart::UprightColumns::worth_from = columns;
        corvane::chart::TextMarks::chosen_aside_from = aside;
        std::printf("  full view saved in %s (full_view.png, full_view_plain.png)\n", argv[3]);
    }
    const QRect area = plot->axisRect()->rect();
    report("hover query (nearest segment)", time_it(repeats * 20, [&](int r) {
        const QPointF p(area.left() + (r * 37) % area.width(), area.top() + (r * 53) % area.height());
        (void)view.hover_text_at(p);
    }));
    return 0;
}
