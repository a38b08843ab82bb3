/*
 * Parses the registry subcommands' table options and replays them on a RegistryState in the order
 * a user would apply them: origin, search, filters, default sort, then an optional chosen sort.
 * The rows on display are then read back as cell texts into a JSON object, together with the
 * column names and the state's counts text. ArgReader marks the words it reads, so
 * read_registry_options has to run before that reader's positionals().
 */
#include "cli/registry_output.h"

#include <algorithm>
#include <stdexcept>

#include "registries/registry_sort.h"

namespace corvane::cli {

namespace {

FilterRecord parse_filter(const std::string& filter_text) {
    const auto first = filter_text.find(':');
    // The second colon is searched after the first, so the value may contain colons: "exact:Sex:F"
    // gives Exact, "Sex", "F", and "text::a:b" gives Text, no column, "a:b".
    const auto second = first == std::string::npos ? std::string::npos : filter_text.find(':', first + 1);
    if (second == std::string::npos) throw std::runtime_error("--filter vuole exact:COLONNA:VALORE o text:COLONNA:VALORE");
    const std::string type = filter_text.substr(0, first);
    FilterRecord f;
    if (type == "exact") f.type = FilterRecord::Type::Exact;
    else if (type == "text") f.type = FilterRecord::Type::Text;
    else throw std::runtime_error("--filter: tipo sconosciuto '" + type + "' (exact o text)");
    const std::string column = filter_text.substr(first + 1, second - first - 1);
    // An empty COLUMN leaves f.column unset.
    if (!column.empty()) f.column = column;
    f.value = filter_text.substr(second + 1);
    return f;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    // Joins the choices with ", " for the error message.
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

}  // namespace

RegistryOptions read_registry_options(ArgReader& args) {
    RegistryOptions o;
    // Without --search, the search text stays empty.
    if (auto s = args.value("--search")) o.search = *s;
    for (const auto& filter_text : args.values("--filter")) o.filters.push_back(parse_filter(filter_text));
    o.origin = args.value("--origin");
    o.sort = args.value("--sort");
    // --ascending on its own is enough to trigger the second sort below.
    o.ascending = args.flag("--ascending");
    return o;
}

Json registry_json(RegistryState& state, const RegistryOptions& options, const std::vector<std::string>& origin_choices) {
    if (options.origin) {
        if (std::find(origin_choices.begin(), origin_choices.end(), *options.origin) == origin_choices.end())
            throw std::runtime_error("origine sconosciuta: " + *options.origin + " (scelte: " + joined(origin_choices) + ")");
        state.origin = *options.origin;
    }
    state.search_text = options.search;
    for (const auto& f : options.filters) state.add_filter(f);
    // Filters are applied before the default sort, so only the rows that remain are sorted.
    state.apply_filters();
    state.perform_sort();
    // A chosen sort order, as after clicks on the headings: the rows already sorted by the
    // default column keep that order among equal keys.
    if (options.sort || options.ascending) {
        // With only --ascending, the column is the default sort column, and it is not checked
        // against the names; a name given with --sort must resolve.
        const std::string column = options.sort.value_or(state.default_sort_column());
        if (options.sort && !resolve_sort_column(state.column_names(), column))
            throw std::runtime_error("colonna sconosciuta: " + column);
        state.sort_column = column;
        state.sort_ascending = options.ascending;
        // The state's own sort runs a second time on the chosen column. The existing comment says
        // equal keys keep the default-sort order.
        state.perform_sort();
    }

    Json out = Json::object();
    Json columns = Json::array();
    for (const auto& n : state.column_names()) columns.push(n);
    Json rows = Json::array();
    // The cell count per row comes from the combined table's column count, not from the number of
    // names.
    const std::size_t ncols = state.combined().column_count();
    for (std::size_t r = 0; r < state.display_count(); ++r) {
        Json row = Json::array();
        for (std::size_t c = 0; c < ncols; ++c) row.push(state.cell_text(r, c));
        rows.push(std::move(row));
    }
    out.set("columns", std::move(columns));
    out.set("rows", std::move(rows));
    out.set("counts", state.counts_text());
    return out;
}

}  // namespace corvane::cli
