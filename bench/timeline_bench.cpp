// The drug timeline on a synthetic cohort (default 5,000 patients x 3 drugs): time to prepare the
// rows and build the periods and elementary intervals, time to draw the chart from scratch and
// to redraw it (replot, pan, highlight), and the HTML page: its size and the time to build and
// write it. With a third argument it also writes the page there (for a browser's timing).
//   QT_QPA_PLATFORM=offscreen build/bench/timeline_bench [patients] [repeats] [page.html]
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "timing.h"
#include "analyses/timeline_figure.h"
#include "analyses/timeline_model.h"
#include "analyses/ui/timeline_chart.h"
#include "common/html_page.h"
#include "data/dates.h"

namespace {

using namespace corvane;

using corvane::bench::Timing;
using corvane::bench::time_it;

// The label is padded to 40 characters so that the figures line up.
void report(const char* what, Timing t) { std::printf("%-40s median %8.1f ms   worst %8.1f ms\n", what, t.median, t.worst); }

// Each patient takes 3 of 6 drugs, each for 3 to 12 dispensings about 28 days apart, some with a
// pause longer than the gap, at one of a few doses that now and then changes.
Table cohort(int patients, std::uint32_t seed) {
    // Start day 0 to 1460 after the origin, 3 to 12 dispensings per drug, jitter of -4 to 6,
    // percent draws of 0 to 99, and drugs 0 to 5.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> start(0, 4 * 365), count(3, 12), jitter(-4, 6), pct(0, 99), drug(0, 5);
    // One dose per drug index; a patient's dose is its drug's dose or the next drug's.
    const double doses[] = {100, 104, 200, 2.5, 50, 400};
    Table t;
    std::vector<Cell> code, drug_id, dos, pdd;
    const std::int64_t origin = make_datetime(2019, 1, 1);
    for (int p = 0; p < patients; ++p) {
        // Codes run from "P100000" for p = 0; the same cell is pushed for every dispensing of the
        // patient.
        const Cell c = t.make_text("P" + std::to_string(100000 + p));
        const int first = start(rng);
        int picked[3] = {drug(rng), 0, 0};
        // The second drug is the first shifted by 1 to 5 places modulo 6, so it is never the same
        // as the first; the third is shifted from the second by 1 to 4 places.
        picked[1] = (picked[0] + 1 + drug(rng) % 5) % 6;
        picked[2] = (picked[1] + 1 + drug(rng) % 4) % 6;
        for (int k = 0; k < 3; ++k) {
            // Each drug starts 40 days after the previous one, moved by jitter * 5, i.e. -20 to 30
            // days.
            int day = first + k * 40 + jitter(rng) * 5;
            // pct(rng) % 2 picks the drug's own dose or the next one, e.g. drug 2 gets 200 or 2.5.
            double dose = doses[(picked[k] + pct(rng) % 2) % 6];
            for (int n = count(rng); n > 0; --n) {
                code.push_back(c);
                drug_id.push_back(Cell::number(1001 + picked[k]));
                dos.push_back(Cell::datetime(add_days(origin, day)));
                // About 3 dispensings in 100 have an empty PDD.
                pdd.push_back(pct(rng) < 3 ? Cell() : Cell::number(dose));
                // The next dispensing comes 24 to 34 days later, and in about 8 cases in 100 a
                // further 90 days later, which makes the pause.
                day += 28 + jitter(rng) + (pct(rng) < 8 ? 90 : 0);
                // In about 10 cases in 100 the dose changes to one of the six for the dispensings
                // that follow.
                if (pct(rng) < 10) dose = doses[pct(rng) % 6];
            }
        }
    }
    t.add_column("code", std::move(code));
    t.add_column("drug_id", std::move(drug_id));
    t.add_column("dos", std::move(dos));
    t.add_column("pdd", std::move(pdd));
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // 5000 patients and 9 repeats by default; a non-numeric argument reads as 0.
    const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 9;
    const Table table = cohort(n, 7);
    std::printf("%d patients, %zu dispensings\n", n, table.row_count());

    // Every measure runs twice, colouring by drug and then by PDD.
    for (const bool by_pdd : {false, true}) {
        std::printf("\n-- colouring by %s --\n", by_pdd ? "PDD" : "drug");
        TimelineOptions options;
        options.colour_by_pdd = by_pdd;
        std::shared_ptr<const Timeline> timeline;
        // The timed step keeps its timeline in a shared pointer, which the counts and the drawing
        // below use.
        report("prepare rows + periods + intervals", time_it(repeats, [&](int) {
                   timeline = std::make_shared<const Timeline>(build_timeline(prepare_timeline_rows(table), options));
               }));
        // The rows are prepared once outside the timing, so the next figure holds only
        // build_timeline; its gap to the previous one is the preparation.
        const PreparedRows rows = prepare_timeline_rows(table);
        report("  of which periods + intervals", time_it(repeats, [&](int) { build_timeline(rows, options); }));
        std::size_t periods = 0, intervals = 0;
        for (const auto& p : timeline->patients) {
            periods += p.periods.size();
            intervals += p.intervals.size();
        }
        std::printf("  %zu periods, %zu elementary intervals\n", periods, intervals);

        chart::ChartView view;
        view.resize(1240, 860);
        view.show();
        QApplication::processEvents();
        TimelineChart drawing(&view);
        const DrugLabels labels{{"1001", "Fantasimab"}};
        report("draw from scratch (build + replot)", time_it(repeats, [&](int) { drawing.draw(timeline, labels, n / 2); }));
        std::printf("  %zu period lines, %zu gap lines\n", drawing.period_lines(), drawing.gap_lines());
        QCustomPlot* plot = view.plot();
        // rpImmediateRefresh makes QCustomPlot repaint inside the call instead of queueing it, so
        // the timing includes the painting.
        const auto redraw = [&] { plot->replot(QCustomPlot::rpImmediateRefresh); };
        report("redraw, full view", time_it(repeats, [&](int) { redraw(); }));
        // The x range moves 2% one way on even runs and back on odd runs, while the y range moves
        // 1% in the same direction every run.
        report("pan, full view", time_it(repeats, [&](int r) {
                   view.x_axis()->moveRange(view.x_axis()->range().size() * 0.02 * (r % 2 ? -1 : 1));
                   view.y_axis()->moveRange(view.y_axis()->range().size() * 0.01);
                   redraw();
               }));
        report("highlight another patient", time_it(repeats, [&](int r) {
                   // Multiplying by 397 spreads the highlighted patients, e.g. with n = 5000, run
                   // 1 gives 397 and run 2 gives 794.
                   view.set_highlight((r * 397) % n, 8);
                   redraw();
               }));
        // A window 100 wide around the middle patient, e.g. 2450 to 2550 for n = 5000.
        view.x_axis()->setRange(n / 2 - 50, n / 2 + 50);
        report("redraw, 100 patients in view", time_it(repeats, [&](int) { redraw(); }));

        // The codes in the timeline's order, passed to build_timeline for the page.
        std::vector<std::string> order;
        for (const auto& p : timeline->patients) order.push_back(p.code);
        TimelineOptions page_options = options;
        page_options.view = TimelineView::Export;
        std::string page;
        html::Figure fig;
        // The page steps are timed 3 times whatever the repeats.
        report("page: periods + figure", time_it(3, [&](int) {
                   fig = timeline_figure(build_timeline(rows, page_options, &order), labels);
               }));
        report("page: render text", time_it(3, [&](int) { page = html::render_page(fig); }));
        // With a third argument the pages go to that name plus ".html" or ".pdd.html"; without it
        // both passes write the same file in /tmp, the second replacing the first.
        const std::string path = argc > 3 ? std::string(argv[3]) + (by_pdd ? ".pdd.html" : ".html")
                                          : std::string("/tmp/timeline_bench.html");
        report("page: figure + render + write", time_it(3, [&](int) {
                   html::write_page(path, timeline_figure(build_timeline(rows, page_options, &order), labels));
               }));
        // The file size is read from disk after the last write; the script's size is subtracted
        // from the rendered text to give the figure's share. MB here are 10^6 bytes.
        const double script = double(plotly_script().size());
        std::printf("  %d traces, page %.1f MB (figure %.1f MB, script %.1f MB) at %s\n", fig.trace_count(),
                    double(QFileInfo(QString::fromStdString(path)).size()) / 1e6, (double(page.size()) - script) / 1e6,
                    script / 1e6, path.c_str());
    }
    return 0;
}
