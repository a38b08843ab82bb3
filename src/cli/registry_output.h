#pragma once
// What the two registry subcommands share: the table options (search, filters, origin, sort)
// and the JSON of the rows as displayed.
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/json.h"
#include "registries/registry_state.h"

namespace corvane::cli {

struct RegistryOptions {
    std::string search;
    std::vector<FilterRecord> filters;
    std::optional<std::string> origin;
    std::optional<std::string> sort;
    bool ascending = false;
};

// --search T, --filter exact|text:COLUMN:VALUE (repeatable; an empty COLUMN is any column),
// --origin O, --sort COLUMN, --ascending.
RegistryOptions read_registry_options(ArgReader& args);
// Applies the options as a user would after the load (`origin_choices` are those offered) and
// gives {"columns", "rows", "counts"}.
Json registry_json(RegistryState& state, const RegistryOptions& options, const std::vector<std::string>& origin_choices);

}  // namespace corvane::cli
