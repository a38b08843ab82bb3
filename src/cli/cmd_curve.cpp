// corvane-cli curve FILE [--threshold X] [--exclude-single-delivery] --html OUT: the enrollment
// curve's interactive page, the same the window's "Salva HTML" writes.
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "analyses/enrollment_figure.h"
#include "analyses/enrollment_model.h"
#include "cli/command.h"
#include "cli/enrollment_input.h"
#include "cli/json.h"
#include "common/html_page.h"
#include "data/value_text.h"
#include "dataset/global_state.h"

namespace corvane::cli {

namespace {

// This default applies whenever --threshold is not given.
constexpr int kStartThreshold = 28;  // the window's own start value

int run_curve(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    const auto threshold_text = args.value("--threshold");
    const auto out = args.value("--html");
    const auto files = args.positionals();
    // Unlike the other commands, --html is required here, because the page is the only file this
    // command writes.
    if (files.size() != 1 || !out)
        throw std::runtime_error("uso: corvane-cli curve FILE [--threshold X] [--exclude-single-delivery] --html USCITA");
    int threshold = kStartThreshold;
    if (threshold_text) {
        const auto t = parse_integer(*threshold_text);
        // The INT32_MAX bound makes the cast to int exact. Zero, negatives and text that is not an
        // integer are refused.
        if (!t || *t < 1 || *t > INT32_MAX) throw std::runtime_error("--threshold vuole un numero intero di giorni, 1 o più");
        threshold = static_cast<int>(*t);
    }
    // Checked before the file is read, so a missing component fails without loading anything.
    if (!HTML_CHARTS_AVAILABLE) throw std::runtime_error("Il componente per i grafici interattivi non è installato.");

    const Enrollment e = read_enrollment_input(files[0], exclude, true);
    // An input with no patients writes no page.
    if (e.patients.empty()) throw std::runtime_error("Nessun dato da esportare.");
    html::write_page(*out, enrollment_figure(e, threshold));

    // Adds up each patient's segment count. For example, two patients with 3 and 4 segments print
    // 7.
    long segments = 0;
    for (const auto& p : e.patients) segments += static_cast<long>(p.segments.size());
    Json result = Json::object();
    result.set("patients", static_cast<long>(e.patients.size()));
    result.set("segments", segments);
    result.set("html", *out);
    std::cout << result.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"curve",
     "curve FILE [--threshold X] [--exclude-single-delivery] --html USCITA", &run_curve,
     "la curva di arruolamento come pagina HTML interattiva (soglia X in giorni, 28 se non indicata)"});

}  // namespace

}  // namespace corvane::cli
