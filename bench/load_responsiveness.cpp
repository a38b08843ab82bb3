// How long the window's thread goes without running its events while a window loads the
// universal file (the longest gap between ticks of a 5 ms timer), next to the load's own time.
// The dashboard's load: the worker behind the progress dialog, then the figures and the drug
// list the window fills in. With "curva", the enrollment curve window's: the worker, then the
// chart drawn from what it prepared. Target: no gap over 100 ms.
//   QT_QPA_PLATFORM=offscreen build/bench/load_responsiveness FILE [curva]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "analyses/ui/curva_app.h"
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
    const bool curva = argc > 2 && std::string(argv[2]) == "curva";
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
    std::unique_ptr<QWidget> root;
    std::unique_ptr<corvane::CurvaApp> tool;
    if (curva) {
        root = std::make_unique<QWidget>();
        root->resize(1400, 900);
        tool = std::make_unique<corvane::CurvaApp>(root.get());
        root->show();
        QApplication::processEvents();
    }
    clock.start();
    timer.start(5);
    std::size_t rows = 0;
    if (curva) {
        tool->load_file_from_path(QString::fromLocal8Bit(argv[1]));
        // The window's first picture, as the event loop would paint it.
        QApplication::processEvents();
        rows = tool->enrollment() ? tool->enrollment()->rows.row_count() : 0;
    } else {
        corvane::load_universal_file();
        rows = corvane::DF_GLOBAL ? corvane::DF_GLOBAL->row_count() : 0;
    }
    const qint64 total = clock.elapsed();
    worst = std::max(worst, total - last);
    std::printf("rows %zu, %s load %.2f s, window thread ticks %lld, longest gap %lld ms (target <= 100)\n", rows,
                curva ? "curve window" : "dashboard", total / 1000.0, static_cast<long long>(ticks), static_cast<long long>(worst));
    corvane::MAIN_WINDOW = nullptr;
    return 0;
}
