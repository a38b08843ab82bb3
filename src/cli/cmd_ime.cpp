// corvane-cli ime FILE: the EMA IME list as its browser shows it, filtered and sorted.
#include <iostream>

#include "cli/ema_output.h"
#include "pharmacovigilance/ime_list.h"

namespace corvane::cli {

namespace {

const char* const kUsage = "ime FILE [--filter1 TESTO] [--filter2 TESTO] [--sort COLONNA]";

int run_ime(const Args& raw) {
    // Reads the file and the filter and sort options shared by the EMA commands, passing them this
    // command's usage text.
    const EmaOptions options = read_ema_options(raw, kUsage);
    ImeList ime = read_ime_list(options.file);
    Json out = Json::object();
    // The A6 and A10 labels are read before ime.list is moved into the state below. After the
    // move, ime.list must not be used.
    out.set("info_a6", info_a6_label(ime));
    out.set("info_a10", info_a10_label(ime));
    // Matching applies to whole rows, and the table is capped at kImeRowCap rows.
    EmaBrowserState state({MatchScope::Row, kImeRowCap});
    state.load(std::move(ime.list));
    apply_ema_options(state, options);
    add_ema_table(out, state);
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"ime", kUsage, &run_ime,
     "la lista IME dell'EMA come la mostra il suo visualizzatore: etichette A6 e A10, colonne, righe (al massimo 5000) e riga di stato"});

}  // namespace

}  // namespace corvane::cli
