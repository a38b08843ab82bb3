// corvane-cli rwd-studies FILE: the EMA RWD studies CSV as its browser shows it, filtered and sorted.
#include <iostream>

#include "cli/ema_output.h"
#include "pharmacovigilance/rwd_studies.h"

namespace corvane::cli {

namespace {

const char* const kUsage = "rwd-studies FILE [--filter1 TESTO] [--filter2 TESTO] [--sort COLONNA]";

int run_rwd_studies(const Args& raw) {
    const EmaOptions options = read_ema_options(raw, kUsage);
    EmaBrowserState state({MatchScope::Cell, std::nullopt});
    state.load(read_rwd_studies(options.file));
    apply_ema_options(state, options);
    Json out = Json::object();
    add_ema_table(out, state);
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"rwd-studies", kUsage, &run_rwd_studies,
     "il catalogo CSV degli studi RWD dell'EMA nelle sue 14 colonne: colonne, righe e riga di stato"});

}  // namespace

}  // namespace corvane::cli
