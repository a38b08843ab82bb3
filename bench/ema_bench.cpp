// The IME list browser on a large list: load time, then per keystroke the time of one filter
// pass (model alone) and of one table refresh (filter, Qt model reset and a repaint of the
// table, offscreen), with the sort of all matches.
// Usage: ema_bench [ROWS] [REPEATS]   (writes its IME workbook to a temporary folder)
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ema_examples.h"
#include "pharmacovigilance/ema_browser_state.h"
#include "pharmacovigilance/ime_list.h"
#include "pharmacovigilance/ui/ema_table_model.h"
#include "pharmacovigilance/ui/ime_list_ema_app.h"

using namespace corvane;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds since t0, as a fraction, on the steady clock.
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Figure {
    double median, worst;
};

// Runs the callback the given number of times and sorts the times; the median is the element at
// size / 2, so 9 runs give the fifth fastest and an even count gives the upper middle. Needs at
// least one run, since it reads the first and last times.
Figure time_it(int repeats, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = Clock::now();
        run();
        times.push_back(ms_since(t0));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 60'000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 9;
    // Set before QApplication is built, as the platform is picked then; a platform already chosen
    // in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The temporary folder, with the workbook in it, is removed when main returns.
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("ime_bench.xlsx").toStdString();

    auto t0 = Clock::now();
    bench::write_ime_example(path, rows);
    std::printf("IME list: %zu rows written in %.0f ms\n\n", rows, ms_since(t0));

    // Three timed reads are thrown away; the list kept comes from the fourth read below.
    const Figure read = time_it(3, [&] { (void)read_ime_list(path); });
    ImeList ime = read_ime_list(path);
    const std::size_t columns = ime.list.table.column_count();
    // This state is the model alone, used for the "filter pass" column; the window keeps its own
    // state, loaded from the same file.
    EmaBrowserState state({MatchScope::Row, kImeRowCap});
    // A fresh state for each run, so each run times a full build of the search texts.
    const Figure index = time_it(3, [&] {
        EmaBrowserState s({MatchScope::Row, kImeRowCap});
        s.load(ime.list);
    });
    state.load(ime.list);
    std::printf("load: read the workbook %.1f ms, build the search texts %.1f ms (%zu x %zu)\n", read.median,
                index.median, state.list().table.row_count(), columns);

    // Typing "hepatic f" one key at a time, then a text found nowhere (every row scanned).
    const std::vector<std::string> keys = {"h", "he", "hep", "hepa", "hepat", "hepati", "hepatic", "hepatic ", "hepatic f", "zzq"};
    std::printf("\nper keystroke, %d runs (median, worst):\n", repeats);
    std::printf("  %-12s %8s %22s %22s\n", "filter 1", "matches", "filter pass (model)", "refresh (window)");

    QWidget window;
    auto* ime_app = new IMEListEMAApp(&window);
    window.show();
    t0 = Clock::now();
    ime_app->load_path(QString::fromStdString(path));
    QApplication::processEvents();
    std::printf("  (window load with table: %.1f ms)\n", ms_since(t0));
    QLineEdit* entry = ime_app->filter1();
    QTableView* table = ime_app->table();
    for (const auto& key : keys) {
        // The model pass sets only the first filter, with the second empty.
        const Figure pass = time_it(repeats, [&] { state.filter_data(key, ""); });
        {
            // Blocking the entry's signals keeps any connected handler from filtering on setText,
            // so the window's refresh is timed only through the explicit filter_data call.
            const QSignalBlocker block(entry);
            entry->setText(QString::fromStdString(key));
        }
        const Figure refresh = time_it(repeats, [&] {
            ime_app->filter_data();
            // repaint draws at once rather than scheduling a paint, so the drawing falls inside
            // the timed run.
            table->viewport()->repaint();
        });
        // The match count comes from the model state, which the window is expected to match for
        // the same text.
        std::printf("  %-12s %8zu %10.1f ms (%6.1f) %10.1f ms (%6.1f)\n", ("'" + key + "'").c_str(),
                    state.filtered_rows().size(), pass.median, pass.worst, refresh.median, refresh.worst);
    }
    {
        const QSignalBlocker block(entry);
        // Back to "h", which matches many rows, so the sort has a large set to order.
        entry->setText("h");
    }
    ime_app->filter_data();
    const Figure sort = time_it(repeats, [&] {
        // Column 1 is the PT Name column, as printed below.
        ime_app->sort_column(1);
        table->viewport()->repaint();
    });
    std::printf("\nsort by PT Name of the %zu matches of 'h' (window, with refresh): %.1f ms (worst %.1f)\n",
                ime_app->state().filtered_rows().size(), sort.median, sort.worst);
    return 0;
}
