/*
 * Reads the three required TTD options and checks each one into a TtdInputs: the gap as an integer
 * of at least 0, the cycle as a number of at least 0, and the closing value as a date. All three
 * must be present before any is parsed, so a missing option gives the usage line even when another
 * value is malformed.
 */
#include "cli/ttd_options.h"

#include <stdexcept>

#include "data/value_text.h"

namespace corvane::cli {

TtdInputs read_ttd_options(ArgReader& args, const std::string& usage) {
    const auto gap = args.value("--gap");
    const auto closing = args.value("--closing");
    const auto cycle = args.value("--cycle");
    if (!gap || !closing || !cycle) throw std::runtime_error("uso: corvane-cli " + usage);
    TtdInputs in;
    const auto g = parse_integer(*gap);
    // Zero is accepted; negative numbers and non-integers are rejected.
    if (!g || *g < 0) throw std::runtime_error("--gap vuole un numero intero di giorni, 0 o più");
    in.gap_days = static_cast<long>(*g);
    const auto c = parse_number(*cycle);
    if (!c || *c < 0) throw std::runtime_error("--cycle vuole un numero di giorni, 0 o più");
    in.cycle_days = *c;
    // The date is checked last, so a bad gap or cycle is reported before a bad date.
    const auto date = parse_closing_date(*closing);
    if (!date) throw std::runtime_error("Formato data non valido.");
    in.closing = *date;
    return in;
}

}  // namespace corvane::cli
