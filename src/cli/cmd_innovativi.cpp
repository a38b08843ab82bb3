// corvane-cli innovativi: the innovative-drugs workbook and the early-access list combined,
// filtered and sorted as the innovative-drugs window shows them.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/registry_output.h"
#include "registries/innovativi_model.h"

namespace corvane::cli {

namespace {

// Where an option first appears (its "=" form included), or the end.
std::size_t position_of(const Args& raw, const std::string& name) {
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == name || raw[i].rfind(name + "=", 0) == 0) return i;
    return raw.size();
}

int run_innovativi(const Args& raw) {
    ArgReader args(raw);
    const auto file = args.value("--file");
    const auto eap = args.value("--eap");
    const RegistryOptions options = read_registry_options(args);
    if (!args.positionals().empty() || (!file && !eap))
        throw std::runtime_error("uso: corvane-cli innovativi [--file FILE] [--eap FILE] [opzioni]");

    // The two lists load in the order they are given, as in the window.
    std::optional<Table> combined;
    auto load_file = [&] {
        try {
            combined = combine_innovativi(combined ? &*combined : nullptr, load_innovativi_file(*file).table);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Errore nel caricamento del file: ") + e.what());
        }
    };
    auto load_eap = [&] {
        try {
            combined = combine_eap(combined ? &*combined : nullptr, corvane::load_eap_file(*eap));
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Errore nel caricamento del file EAP: ") + e.what());
        }
    };
    const bool eap_first = eap && (!file || position_of(raw, "--eap") < position_of(raw, "--file"));
    if (eap_first) load_eap();
    if (file) load_file();
    if (eap && !eap_first) load_eap();

    RegistryState state(innovativi_profile());
    const auto choices = innovativi_origin_choices(*combined);
    state.load(std::move(*combined));
    std::cout << registry_json(state, options, choices).dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"innovativi",
     "innovativi [--file FILE] [--eap FILE] [--search TESTO] [--filter exact|text:COLONNA:VALORE]... "
     "[--origin ORIGINE] [--sort COLONNA] [--ascending]",
     &run_innovativi,
     "farmaci innovativi ed elenco di accesso precoce uniti, cercati, filtrati e ordinati (le due liste si "
     "caricano nell'ordine indicato)"});

}  // namespace

}  // namespace corvane::cli
