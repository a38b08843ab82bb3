// corvane-cli registries: the closed and active registries merged, filtered and sorted as the
// registry window shows them.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/registry_output.h"
#include "registries/registry_merge.h"

namespace corvane::cli {

namespace {

int run_registries(const Args& raw) {
    ArgReader args(raw);
    const auto chiusi_path = args.value("--chiusi");
    const auto attivi_path = args.value("--attivi");
    const RegistryOptions options = read_registry_options(args);
    // Both files are required and no positional argument is allowed.
    if (!args.positionals().empty() || !chiusi_path || !attivi_path)
        throw std::runtime_error("uso: corvane-cli registries --chiusi FILE --attivi FILE [opzioni]");

    CleanedRegistry chiusi, attivi;
    // Each file is loaded in its own try so the message names which file failed; the closed file
    // is loaded first, so with both broken only its error is reported.
    try {
        // Each file is loaded with its own origin constant, closed here and active below.
        chiusi = load_registry_file(*chiusi_path, kOriginClosed);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Errore nel caricamento del file CHIUSI: ") + e.what());
    }
    try {
        attivi = load_registry_file(*attivi_path, kOriginActive);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Errore nel caricamento del file ATTIVI: ") + e.what());
    }
    RegistryState state(raze1_profile());
    // Only the table of each cleaned registry goes into the merge.
    state.load(merge_registries(chiusi.table, attivi.table));
    // The origin choices are a fixed list, not taken from the merged rows.
    std::cout << registry_json(state, options, fixed_origin_choices()).dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"registries",
     "registries --chiusi FILE --attivi FILE [--search TESTO] [--filter exact|text:COLONNA:VALORE]... "
     "[--origin ORIGINE] [--sort COLONNA] [--ascending]",
     &run_registries,
     "registri AIFA chiusi e attivi uniti, cercati, filtrati e ordinati"});

}  // namespace

}  // namespace corvane::cli
