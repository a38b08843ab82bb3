// corvane-cli filldown FILE: the fill-down step of the universal file, headless. The step's
// console lines go to standard error; standard output holds the JSON object only.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "data/value_text.h"
#include "dataset/filldown.h"
#include "dataset/filldown_libreoffice.h"

namespace corvane::cli {

namespace {

int run_filldown(const Args& args) {
    ArgReader reader(args);
    // Starts from the default options and overrides only the ones given on the command line.
    LibreOfficeOptions options = default_libreoffice_options();
    if (const auto t = reader.value("--timeout")) {
        const auto seconds = parse_integer(*t);
        // Zero, negatives and text that is not an integer are refused. Unlike the other numeric
        // options, --timeout has no upper bound.
        if (!seconds || *seconds <= 0) throw std::runtime_error("--timeout vuole un numero intero di secondi maggiore di 0");
        options.timeout = std::chrono::seconds(*seconds);
    }
    if (const auto soffice = reader.value("--soffice")) options.soffice = *soffice;
    const auto files = reader.positionals();
    if (files.size() != 1) throw std::runtime_error("indicare un solo file");

    // The engine is set before the step runs, so the step works with the timeout and soffice path
    // read above.
    set_filldown_engine(make_libreoffice_filldown_engine(options));
    // The callback writes each console line as it arrives and adds the newline.
    const FillDownResult r = run_filldown_step(files[0], [](const std::string& line) { std::cerr << line << "\n"; });

    Json out = Json::object();
    // A missing last row and a missing warning both print as null.
    out.set("last_row", r.last_row ? Json(*r.last_row) : Json());
    out.set("filled", r.filled);
    Json columns = Json::array();
    for (const std::string& c : r.filled_columns) columns.push(c);
    out.set("filled_columns", columns);
    out.set("saved", r.saved);
    out.set("warning", r.warning ? Json(*r.warning) : Json());
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"filldown",
     "filldown FILE [--timeout SECONDI] [--soffice PERCORSO]",
     &run_filldown,
     "estende le formule di J2:AE2 fino all'ultima riga con LibreOffice (solo le colonne con una formula in riga 2) e salva il file"});

}  // namespace

}  // namespace corvane::cli
