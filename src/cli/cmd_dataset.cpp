// corvane-cli dataset FILE: what the dashboard shows after loading FILE as the universal file.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "data/value_text.h"
#include "dataset/global_state.h"
#include "dataset/universal_dataset.h"

namespace corvane::cli {

namespace {

// Returns fallback when the option is absent. Otherwise the value must be an integer from 1 to
// 1,000,000, and "0" or "abc" throws with the option's name in the message.
int positive_option(ArgReader& args, const std::string& name, int fallback) {
    const auto v = args.value(name);
    if (!v) return fallback;
    const auto n = parse_integer(*v);
    if (!n || *n < 1 || *n > 1'000'000) throw std::runtime_error(name + " vuole un numero intero maggiore di 0");
    return static_cast<int>(*n);
}

// Copies a list of strings into a JSON array, keeping their order.
Json strings(const std::vector<std::string>& items) {
    Json a = Json::array();
    for (const auto& s : items) a.push(s);
    return a;
}

int run_dataset(const Args& raw) {
    ArgReader args(raw);
    const bool exclude = args.flag("--exclude-single-delivery");
    // Both numeric options are read before the file count is checked, so a bad value is reported
    // even when the file argument is also wrong.
    const int cycle = positive_option(args, "--cycle-days", kDefaultCycleDays);
    const int threshold = positive_option(args, "--short-threshold", kDefaultShortTreatThreshold);
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli dataset FILE");

    // The file is taken as the loaded universal file, so the read filter treats it as such.
    LOADED_FILE_PATH = files[0];
    FILTER_SINGLE_DELIVERY = exclude;
    GLOBAL_GCICLO = cycle;
    // The same cycle and threshold values go into the globals and, as arguments, into
    // summarize_dataset.
    GLOBAL_SHORT_TREAT_THRESHOLD = threshold;

    const UniversalDataset data = read_universal_dataset(files[0]);
    // The summary is built from data.table, the table as read_universal_dataset returned it.
    const DatasetSummary s = summarize_dataset(data.table, cycle, threshold);
    Json out = Json::object();
    out.set("rows", s.rows);
    out.set("columns", strings(s.columns));
    out.set("hospitals", s.statistics.hospitals);
    out.set("drugs", s.statistics.drugs);
    out.set("pdds", s.statistics.pdds);
    out.set("single_delivery", s.statistics.single_delivery);
    out.set("unique_codes", s.statistics.unique_codes);
    out.set("total_records", s.statistics.total_records);
    out.set("short_treatments", s.short_treatments);
    out.set("date_min", s.dates.date_min);
    out.set("date_max", s.dates.date_max);
    out.set("date_proj", s.dates.date_proj);
    out.set("date_diff", s.dates.date_diff);
    out.set("drug_ids", strings(s.drug_ids));
    // The validation report comes from the reading step, not from the summary.
    out.set("validation", strings(data.validation));
    std::cout << out.dump() << "\n";
    return 0;
}

// The fourth field is the description text of the command.
const bool registered = register_command(
    {"dataset", "dataset FILE [--exclude-single-delivery] [--cycle-days N] [--short-threshold N]", &run_dataset,
     "quello che mostra la dashboard dopo aver caricato FILE come file universale: etichette, colonne, ID farmaco, "
     "rapporto di validazione"});

}  // namespace

}  // namespace corvane::cli
