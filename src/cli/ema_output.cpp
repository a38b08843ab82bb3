/*
 * Turns a subcommand's raw arguments into two optional filters, an optional sort column and
 * exactly one file. It then applies them to a loaded EmaBrowserState and copies the table the
 * state shows into JSON. read_ema_options comes first, apply_ema_options runs on the state after
 * loading, and add_ema_table reads that state last.
 */
#include "cli/ema_output.h"

#include <stdexcept>

namespace corvane::cli {

EmaOptions read_ema_options(const Args& raw, const std::string& usage) {
    ArgReader args(raw);
    EmaOptions o;
    o.filter1 = args.value("--filter1");
    o.filter2 = args.value("--filter2");
    o.sort = args.value("--sort");
    // Read after the options, so their words are already marked and excluded; an unrecognised dash
    // word throws here.
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli " + usage);
    o.file = files[0];
    return o;
}

void apply_ema_options(EmaBrowserState& state, const EmaOptions& options) {
    if (options.filter1 || options.filter2)
        state.filter_data(options.filter1.value_or(""), options.filter2.value_or(""));
    if (!options.sort) return;
    const auto columns = state.columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == *options.sort) {
            state.sort_column(c);
            return;
        }
    throw std::runtime_error("Colonna sconosciuta per --sort: " + *options.sort);
}

void add_ema_table(Json& out, const EmaBrowserState& state) {
    Json columns = Json::array();
    const auto names = state.columns();
    for (const auto& name : names) columns.push(name);
    Json rows = Json::array();
    // Only the first shown_count() rows are emitted, each with a cell text for every column name.
    for (std::size_t r = 0; r < state.shown_count(); ++r) {
        Json row = Json::array();
        for (std::size_t c = 0; c < names.size(); ++c) row.push(state.cell_text(r, c));
        rows.push(std::move(row));
    }
    out.set("columns", std::move(columns));
    out.set("rows", std::move(rows));
    out.set("status", state.status());
}

}  // namespace corvane::cli
