// corvane-cli cohort FILE: the cohort analysis's results record headless, with the same two
// HTML pages as the window.
#include <iostream>
#include <stdexcept>

#include "analyses/cohort_figures.h"
#include "analyses/cohort_model.h"
#include "cli/command.h"
#include "cli/json.h"
#include "common/html_page.h"
#include "data/value_text.h"
#include "dataset/global_state.h"

namespace corvane::cli {

namespace {

// Turns an optional list into a JSON array by applying fn to each row. An absent list becomes
// null, while a present but empty list becomes [].
template <class Row, class Fn>
Json table_json(const std::optional<std::vector<Row>>& rows, Fn fn) {
    if (!rows) return Json();
    Json out = Json::array();
    for (const auto& r : *rows) out.push(fn(r));
    return out;
}

Json cohort_json(const CohortResult& r) {
    // An absent count prints as the string "N/D", not null, so a reader of this output must accept
    // either a number or that text.
    auto count = [](const std::optional<long long>& n) { return n ? Json(*n) : Json("N/D"); };
    Json o = Json::object();
    o.set("Nr_tratt", count(r.Nr_tratt));
    o.set("Nr_F", count(r.Nr_F));
    o.set("Nr_M", count(r.Nr_M));
    o.set("Age_M", age_text(r.age_all));
    o.set("Age_F", age_text(r.age_f));
    o.set("Age_M_group", age_text(r.age_m));
    o.set("Dose Intensity", dose_intensity_text(r.dose_intensity));
    // PDD_Variability is tested here so that, when absent, it gives "N/D" like the counts. The
    // tables below become null through table_json instead.
    o.set("PDD_Variability", r.PDD_Variability ? table_json(r.PDD_Variability, [](const PddVarCount& c) {
        Json j = Json::object();
        j.set("PDDvar", c.PDDvar);
        j.set("count", c.count);
        return j;
    }) : Json("N/D"));
    o.set("df_sesso_minimo", table_json(r.df_sesso_minimo, [](const SexRow& s) {
        Json j = Json::object();
        j.set("code", s.code);
        // An empty sex string prints as null rather than "".
        j.set("sex", s.sex.empty() ? Json() : Json(s.sex));
        return j;
    }));
    o.set("df_eta_per_code", table_json(r.df_eta_per_code, [](const AgeRow& a) {
        Json j = Json::object();
        j.set("code", a.code);
        j.set("age", a.age);
        return j;
    }));
    o.set("df_pdd_var", table_json(r.df_pdd_var, [](const PddVarRow& p) {
        Json j = Json::object();
        j.set("code", p.code);
        j.set("PDDvar", p.PDDvar);
        return j;
    }));
    o.set("frequenza_pddvar_percent", table_json(r.frequenza_pddvar_percent, [](const PddVarShare& s) {
        Json j = Json::object();
        j.set("PDDvar", s.PDDvar);
        j.set("percent", s.percent);
        return j;
    }));
    o.set("df_casi_annuali", table_json(r.df_casi_annuali, [](const YearRow& y) {
        Json j = Json::object();
        j.set("anno", y.anno);
        j.set("Totali", y.Totali);
        j.set("Incidenti", y.Incidenti);
        j.set("Prevalenti", y.Prevalenti);
        return j;
    }));
    return o;
}

// Both HTML pages go through this function, so a write failure on either one gives the same
// prefixed message.
void write_html(const std::string& path, const html::Figure& figure) {
    try {
        html::write_page(path, figure);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Impossibile esportare HTML: ") + e.what());
    }
}

// Order: parse and check the options, set the globals, run the analysis, then write the pages and
// print. The analysis therefore always runs before the chart component is checked.
int run_cohort(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const auto cycle = args.value("--cycle-days");
    const auto yearly_out = args.value("--html-yearly");
    const auto distribution_out = args.value("--html-distribution");
    const auto files = args.positionals();
    if (files.size() != 1)
        throw std::runtime_error(
            "uso: corvane-cli cohort FILE [--cycle-days N] [--exclude-single-delivery] [--html-yearly OUT] "
            "[--html-distribution OUT]");
    // Without --cycle-days the default is kDefaultCycleDays. A given value must be an integer from
    // 1 to 1,000,000, and that upper bound also keeps the int conversion in range.
    int gciclo = kDefaultCycleDays;
    if (cycle) {
        const auto n = parse_integer(*cycle);
        if (!n || *n < 1 || *n > 1'000'000) throw std::runtime_error("--cycle-days vuole un numero intero di giorni, 1 o più");
        gciclo = int(*n);
    }
    LOADED_FILE_PATH = files[0];
    FILTER_SINGLE_DELIVERY = exclude;
    // GLOBAL_GCICLO is set just before load_cohort receives it, so the argument always equals
    // gciclo.
    GLOBAL_GCICLO = gciclo;
    CohortResult r;
    try {
        r = load_cohort(files[0], GLOBAL_GCICLO);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Si è verificato un errore critico durante l'analisi: ") + e.what());
    }
    // Checked once for both pages, so neither page is written when the component is missing.
    if ((yearly_out || distribution_out) && !HTML_CHARTS_AVAILABLE)
        throw std::runtime_error("Il componente per i grafici interattivi non è installato.");
    if (yearly_out) {
        // The yearly page is handled first, so an absent or empty yearly table stops the command
        // before the distribution page as well.
        if (!r.df_casi_annuali || r.df_casi_annuali->empty()) throw std::runtime_error("Nessun dato annuale da esportare.");
        write_html(*yearly_out, yearly_figure(*r.df_casi_annuali));
    }
    // The distribution page has no emptiness check of its own.
    if (distribution_out) write_html(*distribution_out, distribution_figure(r));
    // The JSON is printed only after every requested page has been written.
    std::cout << cohort_json(r).dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"cohort",
     "cohort FILE [--cycle-days N] [--exclude-single-delivery] [--html-yearly OUT] [--html-distribution OUT]",
     &run_cohort});

}  // namespace

}  // namespace corvane::cli
