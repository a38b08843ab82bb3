#pragma once
// What corvane-cli ime and rwd-studies share: the options --filter1, --filter2 and --sort, run
// on a browser's state as the window runs them (load, then filter, then sort), and the JSON of
// the table it then shows.
#include "cli/command.h"
#include "cli/json.h"
#include "pharmacovigilance/ema_browser_state.h"

namespace corvane::cli {

struct EmaOptions {
    std::optional<std::string> filter1, filter2, sort;
    std::string file;
};

// The options and the one file; throws with `usage` when the file is missing or doubled.
EmaOptions read_ema_options(const Args& raw, const std::string& usage);

// Filters when either filter is given, then sorts by the column named exactly as in `columns`
// (an unknown name throws).
void apply_ema_options(EmaBrowserState& state, const EmaOptions& options);

// Sets "columns", "rows" (the cell texts of the table, in order) and "status" on `out`.
void add_ema_table(Json& out, const EmaBrowserState& state);

}  // namespace corvane::cli
