// How long the window's thread goes without running its events while the dashboard loads the
// universal file (the longest gap between ticks of a 5 ms timer), next to the load's own time.
// The load is the dashboard's own: the worker behind the progress dialog, then the figures and
// the drug list the window fills in. Target: no gap over 100 ms.
//   QT_QPA_PLATFORM=offscreen build/bench/load_responsiveness FILE
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "dataset/global_state.h"
#include "shell/dashboard.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"
#include "support/scripted_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: load_responsiveness FILE\n");
        return 1;
    }
    corvane::test::ScopedDialogs dialogs;
    dialogs->answer(QString::fromLocal8Bit(argv[1]));
    corvane::MainWindow window;
    corvane::MAIN_WINDOW = &window;
    window.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    qint64 last = 0, worst = 0, ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    timer.start(5);
    corvane::load_universal_file();
    const qint64 total = clock.elapsed();
    worst = std::max(worst, total - last);
    const std::size_t rows = corvane::DF_GLOBAL ? corvane::DF_GLOBAL->row_count() : 0;
    std::printf("rows %zu, dashboard load %.2f s, window thread ticks %lld, longest gap %lld ms (target <= 100)\n", rows,
                total / 1000.0, static_cast<long long>(ticks), static_cast<long long>(worst));
    corvane::MAIN_WINDOW = nullptr;
    return 0;
}
