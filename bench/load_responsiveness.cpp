// How long the window's thread goes without running its events while the universal file loads
// behind the progress dialog (the longest gap between ticks of a 5 ms timer), next to the load's
// own time. Target: no gap over 100 ms.
//   QT_QPA_PLATFORM=offscreen build/bench/load_responsiveness FILE
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "common/progress_dialog.h"
#include "dataset/universal_dataset.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: load_responsiveness FILE\n");
        return 1;
    }
    const std::string path = argv[1];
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
    std::size_t rows = 0;
    const bool done = corvane::run_with_progress(nullptr, QStringLiteral("Caricamento file universale"), [&] {
        const auto data = corvane::read_universal_dataset(path);
        const auto summary = corvane::summarize_dataset(data.table, 28, 4);
        rows = summary.rows;
    });
    const qint64 total = clock.elapsed();
    worst = std::max(worst, total - last);
    std::printf("rows %zu, load %.2f s, window thread ticks %lld, longest gap %lld ms (target <= 100)%s\n", rows,
                total / 1000.0, static_cast<long long>(ticks), static_cast<long long>(worst), done ? "" : " [annullato]");
    return 0;
}
