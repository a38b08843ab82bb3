// corvane-cli adherence FILE: the adherence tool's per-patient table, chart order and
// population figures headless, with the same workbook and HTML page as the window.
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "analyses/adherence_figure.h"
#include "analyses/adherence_model.h"
#include "cli/command.h"
#include "cli/json.h"
#include "common/html_page.h"
#include "dataset/global_state.h"

namespace corvane::cli {

namespace {

// NaN has no JSON form, so a NaN prints as null. Every other double, 0 included, prints as a
// number.
Json number_or_null(double v) { return std::isnan(v) ? Json() : Json(v); }

// Builds one patient's object with the result table's field names. Only the three weighted ratios
// go through or_null; every other field is written as it is.
Json patient_json(const AdherencePatient& p) {
    Json o = Json::object();
    o.set("code", p.code);
    o.set("mpr", p.mpr);
    o.set("pdc", p.pdc);
    o.set("pdcc", p.pdcc);
    o.set("pers", p.pers);
    o.set("prod_MPR", p.prod_MPR);
    o.set("prod_PDC", p.prod_PDC);
    o.set("prod_PDCc", p.prod_PDCc);
    o.set("MPR_pond", or_null(p.MPR_pond));
    o.set("PDC_pond", or_null(p.PDC_pond));
    o.set("PDCc_pond", or_null(p.PDCc_pond));
    o.set("pers_mesi", p.pers_mesi);
    return o;
}

// Runs in a fixed order: load and compute, then the workbook, then the HTML page, then the JSON. A
// failure in either export throws before anything reaches standard output.
int run_adherence(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const auto html_out = args.value("--html");
    const auto xlsx_out = args.value("--xlsx");
    const auto files = args.positionals();
    if (files.size() != 1)
        throw std::runtime_error("uso: corvane-cli adherence FILE [--exclude-single-delivery] [--html OUT] [--xlsx OUT]");
    // These process-wide settings are assigned before load_adherence runs, which receives only the
    // file path as an argument.
    LOADED_FILE_PATH = files[0];
    FILTER_SINGLE_DELIVERY = exclude;
    Adherence a;
    try {
        // The rethrow keeps the original what() text after a fixed Italian prefix.
        a = load_adherence(files[0]);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Errore elaborazione file:\n") + e.what());
    }
    if (xlsx_out) {
        try {
            export_adherence_results(a, *xlsx_out);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Errore durante l'esportazione: ") + e.what());
        }
    }
    if (html_out) {
        // The chart-component check comes before the emptiness check, so a missing component is
        // reported even for a file with no patients.
        if (!HTML_CHARTS_AVAILABLE) throw std::runtime_error("Il componente per i grafici interattivi non è installato.");
        if (a.result_df.empty()) throw std::runtime_error("Nessun dato da esportare.");
        try {
            html::write_page(*html_out, adherence_figure(a));
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Impossibile esportare HTML: ") + e.what());
        }
    }

    // The patients array keeps result_df's own row order. The chart order is printed separately.
    Json patients = Json::array();
    for (const auto& p : a.result_df) patients.push(patient_json(p));
    Json order = Json::array();
    // chart_order holds indices into result_df, and here they are printed as patient codes. Each
    // index must therefore come from this same result.
    for (std::size_t i : a.chart_order) order.push(a.result_df[i].code);
    Json means = Json::object();
    means.set("mpr", number_or_null(a.means.mpr));
    means.set("pdc", number_or_null(a.means.pdc));
    means.set("pdcc", number_or_null(a.means.pdcc));
    // The weighted means are written as they are. Unlike the three plain means above, they are not
    // mapped to null.
    means.set("MPR_pond", a.means.MPR_pond);
    means.set("PDC_pond", a.means.PDC_pond);
    means.set("PDCc_pond", a.means.PDCc_pond);
    Json out = Json::object();
    out.set("patients", std::move(patients));
    out.set("chart_order", std::move(order));
    out.set("means", std::move(means));
    out.set("figures", adherence_figures_text(a.means));
    std::cout << out.dump() << "\n";
    return 0;
}

// The command is registered during static initialisation. The bool exists only so that
// register_command runs, and the anonymous namespace keeps both names local to this file.
const bool registered = register_command(
    {"adherence", "adherence FILE [--exclude-single-delivery] [--html OUT] [--xlsx OUT]", &run_adherence});

}  // namespace

}  // namespace corvane::cli
