// corvane-cli ttd FILE --gap G --closing DD-MM-YYYY --cycle C: the TTD preparation headless.
#include <iostream>
#include <stdexcept>

#include "analyses/ttd_model.h"
#include "cli/command.h"
#include "cli/enrollment_input.h"
#include "cli/json.h"
#include "cli/ttd_options.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/global_state.h"

namespace corvane::cli {

namespace {

// An absent instant becomes JSON null; a present one becomes ISO text with a 'T' separator.
Json date_json(const std::optional<std::int64_t>& ms) {
    return ms ? Json(format_iso_datetime(*ms, 'T')) : Json();
}

// Numbers stay numbers, empty cells become null and datetimes become ISO text; any other kind is
// written in its text form.
Json cell_json(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Number: return Json(c.as_number());
        case Cell::Kind::Empty: return Json();
        case Cell::Kind::DateTime: return date_json(c.as_datetime());
        default: return Json(text_form(c));
    }
}

int run_ttd(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const TtdInputs in = read_ttd_options(args, "ttd FILE --gap G --closing GG-MM-AAAA --cycle C");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli ttd FILE --gap G --closing GG-MM-AAAA --cycle C");

    // The single-delivery exclusion is applied while the enrollment is read, so the TTD
    // computation works only on the kept rows.
    const Enrollment e = read_enrollment_input(files[0], exclude);
    const TtdResult r = compute_ttd(e, in);
    Json patients = Json::array();
    // One JSON entry per row of df_calc; each row points to its Patient, which supplies the code,
    // dates and day difference, while the row adds the corrected end date, months, follow-up and
    // xKM.
    for (const auto& t : r.df_calc) {
        const Patient& p = *t.patient;
        Json o = Json::object();
        o.set("code", cell_json(p.code));
        o.set("dminT", date_json(p.dmin));
        o.set("dmaxT", date_json(p.dmax));
        // The day difference is converted to double for JSON, or null when absent.
        o.set("diff_days", p.diff_days ? Json(static_cast<double>(*p.diff_days)) : Json());
        o.set("dmaxTc", date_json(t.dmaxTc));
        o.set("durata_mesi", t.durata_mesi ? Json(*t.durata_mesi) : Json());
        o.set("fup", t.fup ? Json(*t.fup) : Json());
        o.set("xKM", t.xKM);
        patients.push(std::move(o));
    }
    Json landmarks = Json::array();
    // One entry per reference month, with totals and the closed and open shares.
    for (const auto& l : r.results_df) {
        Json o = Json::object();
        o.set("Mese", l.Mese);
        o.set("Totale", l.Totale);
        o.set("Chiusi", l.Chiusi);
        o.set("Pct_Chiusi", l.Pct_Chiusi);
        o.set("Pct_Aperti", l.Pct_Aperti);
        landmarks.push(std::move(o));
    }
    Json out = Json::object();
    out.set("patients", std::move(patients));
    out.set("landmarks", std::move(landmarks));
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"ttd", "ttd FILE --gap G --closing GG-MM-AAAA --cycle C [--exclude-single-delivery]", &run_ttd,
     "preparazione TTD: tabella per paziente e quote di trattamenti chiusi ai mesi di riferimento"});

}  // namespace

}  // namespace corvane::cli
