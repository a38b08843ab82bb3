// Time per refresh of the registry table over a large synthetic registry: search, filters,
// origin and sorting, in the model alone and through the window's panel (offscreen).
// Usage: registry_bench [ROWS] [REPEATS]
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/dates.h"
#include "registries/ui/registry_panel.h"
#include "registries/ui/registry_table_view.h"
#include "registries/registry_state.h"

using namespace corvane;
using Clock = std::chrono::steady_clock;

namespace {

// A registry shaped like the merged closed and active files: 17 columns, texts repeating as in
// the published lists (a few hundred drugs, thousands of dates), one unique link per row.
Table synthetic_registry(std::size_t rows, unsigned seed) {
    std::mt19937 rng(seed);
    // Draws uniformly from 0 to n - 1 with the shared generator, so n must be at least 1; every
    // call here passes a positive count.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const char* syllables[] = {"fa", "mi", "to", "ra", "ze", "lu", "ni", "bo", "ca", "ve", "di", "so"};
    const char* endings[] = {"mab", "nib", "lib", "sib", "ximab", "tinib", "parib", "ciclib"};
    std::vector<std::string> drugs, molecules, indications;
    for (int i = 0; i < 600; ++i) {
        std::string d;
        for (int k = 0; k < 3; ++k) d += syllables[pick(12)];
        // Subtracting 32 turns the first lowercase ASCII letter into its capital, e.g. "fa"
        // becomes "Fa"; every syllable starts with a lowercase letter.
        d[0] = static_cast<char>(d[0] - 32);
        // The index suffix makes each of the 600 drug names unique even when two draws give the
        // same three syllables.
        drugs.push_back(d + std::to_string(i));
        // Molecules are pushed in step with drugs, so index d gives a drug and its own molecule in
        // the row loop.
        molecules.push_back(std::string(syllables[pick(12)]) + syllables[pick(12)] + endings[pick(8)]);
    }
    // The line number cycles 1, 2, 3 with i, e.g. i = 4 gives "linea 2", so about a third of the
    // indications match the "linea 2" filter timed below.
    for (int i = 0; i < 1500; ++i)
        indications.push_back("Indicazione " + std::to_string(i) + " (linea " + std::to_string(1 + i % 3) + ") - " +
                              molecules[pick(molecules.size())]);
    // The order of these 17 names must match the order in which the row loop fills cols, since
    // each name is paired with the buffer at the same index.
    const std::vector<std::string> names{"Scheda",       "Farmaco",          "Principio attivo", "Codice ATC",
                                         "Indicazione autorizzata", "Indicazione rimborsata", "Patologia",
                                         "Area terapeutica", "Tipologia di monitoraggio", "Stato del monitoraggio",
                                         "Data inizio monitoraggio", "Data termine monitoraggio", "Tipologia MEA",
                                         "Stato MEA",    "Data inizio MEA",  "Origine", "Contatore"};
    Table t;
    // Built column by column, each buffer sized to rows up front so the loop can assign by row
    // index.
    std::vector<std::vector<Cell>> cols(names.size(), std::vector<Cell>(rows));
    const char* areas[] = {"Oncologia", "Ematologia", "Neurologia", "Cardiologia", "Dermatologia", "Reumatologia"};
    const char* types[] = {"Registro di monitoraggio", "Scheda cartacea", "Piano terapeutico"};
    const char* meas[] = {"Payment by result", "Cost sharing", "Success fee", ""};
    // Year from from_year to from_year + years - 1, month 1 to 12 and day 1 to 28, so every drawn
    // day exists in every month; e.g. date(2010, 12) spans 2010 to 2021.
    auto date = [&](int from_year, int years) {
        return format_dd_mm_yyyy(make_datetime(from_year + static_cast<int>(pick(years)), 1 + static_cast<unsigned>(pick(12)),
                                               1 + static_cast<unsigned>(pick(28))));
    };
    for (std::size_t r = 0; r < rows; ++r) {
        // One drug index per row drives Farmaco, Principio attivo and the ATC code, so these three
        // columns agree within a row.
        const std::size_t d = pick(drugs.size());
        std::size_t c = 0;
        cols[c++][r] = t.make_text("https://example.org/registri/" + std::to_string(r) + ".pdf");
        cols[c++][r] = t.make_text(drugs[d]);
        cols[c++][r] = t.make_text(molecules[d]);
        // The code comes from d modulo 10 and 100, e.g. d = 123 gives "L03XX23", so many drugs
        // share a code.
        cols[c++][r] = t.make_text("L0" + std::to_string(d % 10) + "XX" + std::to_string(d % 100));
        const std::size_t ind = pick(indications.size());
        cols[c++][r] = t.make_text(indications[ind]);
        // On even rows the reimbursed indication equals the authorised one, on odd rows it is the
        // next one; the modulo wraps index 1499 to 0.
        cols[c++][r] = t.make_text(indications[(ind + r % 2) % indications.size()]);
        // The first 16 characters of the authorised indication, e.g. "Indicazione 12 (" for index
        // 12.
        cols[c++][r] = t.make_text(indications[ind].substr(0, 16));
        cols[c++][r] = t.make_text(areas[pick(6)]);
        cols[c++][r] = t.make_text(types[pick(3)]);
        // Every third row (0, 3, 6, ...) is closed, which sets its status, its origin and whether
        // it gets an end date.
        const bool closed = r % 3 == 0;
        cols[c++][r] = t.make_text(closed ? "Chiuso" : "Attivo");
        cols[c++][r] = t.make_text(date(2010, 12));
        // Closed rows get an end date from 2014 to 2025 unless r is a multiple of 7: r = 3 gets a
        // date, r = 21 gets empty text, as do all active rows.
        cols[c++][r] = closed && r % 7 ? t.make_text(date(2014, 12)) : t.make_text("");
        // The last entry is empty, so about one row in four has no MEA; then type and status hold
        // a default Cell while the start date holds empty text.
        const char* mea = meas[pick(4)];
        cols[c++][r] = *mea ? t.make_text(mea) : Cell();
        cols[c++][r] = *mea ? t.make_text("In corso") : Cell();
        cols[c++][r] = *mea ? t.make_text(date(2012, 10)) : t.make_text("");
        cols[c++][r] = t.make_text(closed ? "Chiusi" : "Attivi");
        // Contatore is the only numeric column, 0 to 4999, used by the numeric sort case.
        cols[c++][r] = Cell::number(static_cast<double>(pick(5000)));
    }
    // Columns are added in the order of names, moving each buffer into the table.
    for (std::size_t c = 0; c < names.size(); ++c) t.add_column(names[c], std::move(cols[c]));
    return t;
}

// Milliseconds as a fraction, measured on the steady clock so that changes of the wall clock do
// not affect it.
double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Figure {
    double median, worst;
};

// setup runs before each timed run and is not counted. The median is the element at size / 2 after
// sorting, e.g. the fourth of 7 runs; repeats must be at least 1 since it reads times[size / 2]
// and times.back().
Figure time_it(int repeats, const std::function<void()>& setup, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        setup();
        const auto t0 = Clock::now();
        run();
        times.push_back(ms_since(t0));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// What one refresh of the table needs from the model: filters, sort, counts, headings and the
// texts of the first page.
std::size_t model_refresh(RegistryState& s) {
    // The lengths of the texts are added into sink so the work is used, and the total reaches the
    // checksum printed at the end.
    s.apply_filters();
    s.perform_sort();
    std::size_t sink = s.counts_text().size() + s.headings().size();
    // A page is at most 100 rows, fewer when the filters leave fewer rows shown.
    const std::size_t page = std::min<std::size_t>(100, s.display_count());
    for (std::size_t r = 0; r < page; ++r)
        for (std::size_t c = 0; c < s.combined().column_count(); ++c) sink += s.cell_text(r, c).size();
    return sink;
}

// The label is left-justified to 52 characters so that the figures line up in columns.
void row(const char* what, const Figure& f, std::size_t shown) {
    std::printf("  %-52s %8.1f ms  (worst %6.1f)  %7zu rows\n", what, f.median, f.worst, shown);
}

}  // namespace

int main(int argc, char** argv) {
    // ROWS defaults to 100,000 and REPEATS to 7; a non-numeric argument reads as 0.
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100'000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 7;
    // Qt reads the platform when QApplication is constructed, so the offscreen default is set
    // before it; a value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    auto t0 = Clock::now();
    // A fixed seed gives the same registry on every run, so timings can be compared.
    const Table table = synthetic_registry(rows, 42);
    std::printf("registry: %zu rows x %zu columns, generated in %.0f ms\n", table.row_count(), table.column_count(),
                ms_since(t0));

    RegistryState s(raze1_profile());
    // The load is timed 3 times with no setup, whatever REPEATS says.
    const Figure load = time_it(3, [] {}, [&] { s.load(table); });
    std::printf("load (texts indexed once per load): %.1f ms median, %zu distinct texts\n\n", load.median,
                s.texts().distinct());

    std::size_t sink = 0;
    // Each case starts from reset controls so that a search, filter or sort set by an earlier case
    // does not carry over.
    auto reset = [&] {
        s.reset_controls();
    };
    struct Case {
        const char* what;
        std::function<void()> setup;
    };
    const std::vector<Case> cases = {
        {"no filter, sorted by end date (descending)", [] {}},
        {"search 'nib' (in many rows)", [&] { s.search_text = "nib"; }},
        {"search 'zzq' (in no row: every cell scanned)", [&] { s.search_text = "zzq"; }},
        {"search 'oncologia' + origin 'Attivi'", [&] { s.search_text = "oncologia"; s.origin = "Attivi"; }},
        {"text filter 'linea 2' on a column", [&] { s.add_filter({FilterRecord::Type::Text, "linea 2", "Indicazione autorizzata"}); }},
        {"exact filter on any column + text filter",
         [&] {
             // With std::nullopt as the column this is the filter the label calls one on any
             // column, combined with a text filter on Principio attivo.
             s.add_filter({FilterRecord::Type::Exact, "cost sharing", std::nullopt});
             s.add_filter({FilterRecord::Type::Text, "mab", "Principio attivo"});
         }},
        {"sorted by Farmaco (text, ascending)", [&] { s.sort_column = "Farmaco"; s.sort_ascending = true; }},
        {"sorted by Contatore (numbers)", [&] { s.sort_column = "Contatore"; }},
        {"sorted by Data inizio MEA (dates, ascending)", [&] { s.sort_column = "Data inizio MEA"; s.sort_ascending = true; }},
    };
    std::printf("model refresh (filters + sort + counts + one page), %d runs:\n", repeats);
    for (const auto& c : cases) {
        // Only model_refresh is timed; the reported row count is the one left by the last run.
        const Figure f = time_it(repeats, [&] { reset(); c.setup(); }, [&] { sink += model_refresh(s); });
        row(c.what, f, s.display_count());
    }
    {
        // One refresh first so the rows to be shown exist; the clicks that follow are not reset
        // between runs, so each click starts from the sort the previous one left.
        reset();
        model_refresh(s);
        const Figure f = time_it(repeats, [] {}, [&] { s.header_click("Farmaco"); });
        row("heading click on Farmaco (sort of the shown rows)", f, s.display_count());
    }

    // The same through the window: the panel's refresh, page model reset and a repaint.
    QWidget window;
    auto* panel = new RegistryPanel(raze1_profile(), &window, &window);
    window.resize(1400, 800);
    panel->resize(1360, 700);
    window.show();
    t0 = Clock::now();
    panel->load(table);
    // Processing the events queued by show and load puts that work inside the load time.
    QApplication::processEvents();
    std::printf("\nwindow: load into the panel %.1f ms\n", ms_since(t0));
    struct UiCase {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<UiCase> ui = {
        {"search 'nib' (do_search)", [&] { panel->search_field()->setText("nib"); panel->do_search(); }},
        {"search 'zzq' (do_search)", [&] { panel->search_field()->setText("zzq"); panel->do_search(); }},
        {"context-menu filter added", [&] { panel->add_filter({FilterRecord::Type::Text, "linea 2", "Indicazione autorizzata"}); }},
        {"heading click", [&] { panel->on_header_click("Farmaco"); }},
        {"Resetta Tutto", [&] { panel->clear_filters(); }},
    };
    std::printf("window refresh (panel + page model + repaint), %d runs:\n", repeats);
    for (const auto& c : ui) {
        const Figure f = time_it(
            repeats,
            [&] {
                // Untimed setup: no filters and no pending events, so each run starts from the
                // same panel state.
                panel->clear_filters();
                QApplication::processEvents();
            },
            [&] {
                c.run();
                // repaint paints at once, unlike update, so the painting of the table is counted
                // in each run.
                panel->table_view()->table()->viewport()->repaint();
            });
        row(c.what, f, panel->state().display_count());
    }
    // Printing the checksum keeps the results of model_refresh used.
    std::printf("\n(checksum %zu)\n", sink);
    return 0;
}
