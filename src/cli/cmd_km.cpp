// corvane-cli km FILE --gap G --closing DD-MM-YYYY --cycle C [...]: the Kaplan–Meier analysis of
// the TTD run headless, with the figures of the results window and its exports.
#include <QApplication>

#include <iostream>
#include <stdexcept>

#include "analyses/km_analysis.h"
#include "analyses/km_figure.h"
#include "analyses/km_workbook.h"
#include "analyses/ui/km_chart.h"
#include "cli/command.h"
#include "cli/enrollment_input.h"
#include "cli/json.h"
#include "cli/ttd_options.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane::cli {

namespace {

// The usage text is used both in the error for a wrong file count and when reading the TTD
// options.
const char* const kUsage =
    "km FILE --gap G --closing GG-MM-AAAA --cycle C [--exclude-single-delivery] [--by COLONNA] [--times T1,T2,...] "
    "[--conf-type log-log|log|plain] [--xlsx OUT] [--png OUT] [--svg OUT] [--pdf OUT]";


Json row_json(const KmRow& r) {
    Json o = Json::object();
    o.set("time", r.time);
    o.set("n_risk", r.n_risk);
    o.set("n_event", r.n_event);
    o.set("n_censor", r.n_censor);
    o.set("surv", r.surv);
    // Standard error and the interval bounds can be absent and become JSON null through or_null,
    // while time, the three counts and surv are always written as numbers.
    o.set("std_err", or_null(r.std_err));
    o.set("lower", or_null(r.lower));
    o.set("upper", or_null(r.upper));
    return o;
}

Json rows_json(const std::vector<KmRow>& rows) {
    Json a = Json::array();
    for (const auto& r : rows) a.push(row_json(r));
    return a;
}

// Splits on commas and parses each piece as a number; "3,6,12" reads "3" (start 0, comma 1), "6"
// (start 2, comma 3), then "12" where find fails and comma is clamped to the size 6, and start
// becomes 7, ending the loop. Any piece parse_number rejects, such as an empty one, throws.
std::vector<double> parse_times(const std::string& text) {
    std::vector<double> times;
    std::size_t start = 0;
    // Using <= rather than < lets the piece after the last comma be read.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto t = parse_number(text.substr(start, comma - start));
        if (!t) throw std::runtime_error("--times vuole numeri di mesi separati da virgole, per esempio 3,6,12");
        times.push_back(*t);
        start = comma + 1;
    }
    return times;
}

int run_km(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const TtdInputs in = read_ttd_options(args, kUsage);
    auto by = args.value("--by");
    const auto times_text = args.value("--times");
    const auto conf_text = args.value("--conf-type");
    const auto xlsx = args.value("--xlsx"), png = args.value("--png"), svg = args.value("--svg"), pdf = args.value("--pdf");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);
    // Log-log is the interval type when --conf-type is not given.
    KmConfType type = KmConfType::LogLog;
    if (conf_text) {
        const auto t = parse_conf_type(*conf_text);
        if (!t) throw std::runtime_error("--conf-type vuole log-log, log o plain");
        type = *t;
    }
    // Without --times the times come from km_landmark_times; the registered help lists them as
    // months 3, 6, 12, 24, 36, 48, 60 and 72.
    const std::vector<double> times = times_text ? parse_times(*times_text) : km_landmark_times();

    const Enrollment e = read_enrollment_input(files[0], exclude);
    // A column may be named as in the file's header or by its normalised name.
    if (by && !e.rows.find(*by) && e.rows.find(normalize_column_name(*by))) by = normalize_column_name(*by);
    // The Kaplan–Meier analysis is built on the TTD result, so the same gap, closing date and
    // cycle shape both.
    const TtdResult r = compute_ttd(e, in);
    const KmAnalysis a = km_analysis(e, r, by, type, times);

    // The workbook, and the figures below, are written before the JSON is printed, so an export
    // that throws leaves no JSON on output.
    if (xlsx) export_km_workbook(a, km_axis(a), *xlsx);
    if (png || svg || pdf) {
        // The figure is drawn by the window's own chart, off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so both are locals that outlive app in
        // this block.
        int argc = 1;
        char name[] = "corvane-cli";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        // A format not asked for is passed as an empty QString.
        auto q = [](const std::optional<std::string>& p) { return p ? QString::fromStdString(*p) : QString(); };
        write_km_figure(a, q(png), q(svg), q(pdf));
    }

    Json groups = Json::array();
    for (const auto& g : a.groups) {
        Json o = Json::object();
        o.set("name", g.name);
        o.set("n", g.n);
        o.set("events", g.events);
        Json median = Json::object();
        median.set("time", or_null(g.median.time));
        median.set("lower", or_null(g.median.lower));
        median.set("upper", or_null(g.median.upper));
        o.set("median", std::move(median));
        o.set("steps", rows_json(g.steps));
        o.set("at_times", rows_json(g.at_times));
        groups.push(std::move(o));
    }
    Json out = Json::object();
    out.set("time_unit", "mesi");
    out.set("conf_type", conf_type_name(a.conf_type));
    out.set("conf_level", kKmConfLevel);
    out.set("excluded", a.excluded);
    out.set("groups", std::move(groups));
    // The logrank key is always written: with the test's chisq, df and p when the analysis has
    // one, otherwise null.
    if (a.logrank) {
        Json l = Json::object();
        l.set("chisq", a.logrank->chisq);
        l.set("df", a.logrank->df);
        l.set("p", a.logrank->p);
        out.set("logrank", std::move(l));
    } else {
        out.set("logrank", Json());
    }
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"km", kUsage, &run_km,
     "stima di Kaplan–Meier della preparazione TTD (tempo durata_mesi, evento xKM) con le cifre del pacchetto "
     "survival di R: i passi della curva, i valori ai tempi scelti (predefiniti i mesi 3, 6, 12, 24, 36, 48, 60, 72), "
     "la mediana con il suo intervallo e, con --by, una curva per gruppo e il test log-rank; --xlsx, --png (300 dpi), "
     "--svg e --pdf scrivono la tabella e la figura della finestra"});

}  // namespace

}  // namespace corvane::cli
