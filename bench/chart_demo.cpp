// Renders the synthetic enrollment chart to a PNG (and its interactive page to HTML), to look
// at:  xvfb-run -a build/bench/chart_demo OUT.png [--patients N] [--highlight I]
//                                              [--xrange A B] [--html PAGE.html]
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "common/html_page.h"
#include "enrollment_demo.h"

// Patient count, highlight and x range start at defaults that mean "not given": hl = -2 becomes
// the middle patient below, and xb = -1 below xa = 0 leaves the full view.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: chart_demo OUT.png [--patients N] [--highlight I] [--xrange A B] [--html PAGINA]\n");
        return 2;
    }
    // Only -2 stands for "not given"; any other negative number from --highlight reaches the draw
    // call as no highlight at all.
    int n = 5000, hl = -2;
    double xa = 0, xb = -1;
    const char* page = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--patients") && i + 1 < argc) n = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--highlight") && i + 1 < argc) hl = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--html") && i + 1 < argc) page = argv[++i];
        else if (!std::strcmp(argv[i], "--xrange") && i + 2 < argc) {
            xa = std::atof(argv[++i]);
            xb = std::atof(argv[++i]);
        }
    }
    if (hl == -2) hl = n / 2;
    const auto patients = corvane::demo::make_patients(n);
    corvane::chart::ChartView view;
    view.resize(1200, 900);
    view.show();
    QApplication::processEvents();
    const auto stats = corvane::demo::draw_enrollment(view, patients, 28, hl >= 0 ? std::optional<int>(hl) : std::nullopt);
    // The range is applied only when B is above A, so the default pair and a reversed pair both
    // keep the full view.
    if (xb > xa) {
        view.x_axis()->setRange(xa, xb);
        view.replot();
    }
    QApplication::processEvents();
    // A failed save ends with status 1 before the HTML page is written.
    if (!view.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
    std::printf("%d patients, %zu segments, %zu marks -> %s\n", n, stats.segments, stats.marks, argv[1]);
    if (page) {
        // The page is built again from the patients, not from the view, so --xrange and
        // --highlight do not reach it.
        corvane::html::write_page(page, corvane::demo::enrollment_figure(patients, 28));
        std::printf("page -> %s\n", page);
    }
    return 0;
}
