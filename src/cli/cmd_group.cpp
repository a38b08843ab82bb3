// corvane-cli group FILE: raw dispensing rows grouped into dispensing records, as the grouper
// window does it.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "cli/prep_output.h"
#include "dataset/dataset_rules.h"
#include "prep/table_load.h"
#include "prep/grouper.h"

namespace corvane::cli {

namespace {

// Columns in --group and --max may be given comma-separated. --sum takes one column.
constexpr const char* kUsage =
    "group FILE --group COL[,COL] --max COL[,COL] --sum COL [--start-id N] [--id-oper TEXT] [--pdd DRUG=VALUE]... "
    "[--out FILE.xlsx]";

int run_group(const Args& raw) {
    ArgReader args(raw);
    const auto group = args.values("--group");
    const auto max = args.values("--max");
    const auto sum = args.value("--sum");
    const auto start = args.value("--start-id");
    const auto oper = args.value("--id-oper");
    const auto pdd = args.values("--pdd");
    const auto out_path = args.value("--out");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);

    Table df = prep::read_for_tool(prep::ReadingTool::Grouper, files[0]);
    // Column names are normalized before the notice is built and before user columns are matched,
    // so --group, --max and --sum are matched against the normalized names.
    normalize_columns(df);
    Json warnings = Json::array();
    const auto notice = prep::required_columns_notice(df);
    // Only a warning-tone notice is kept, and the run goes on in every case.
    if (notice.tone == prep::BoxTone::Warning) warnings.push(notice.title + ": " + notice.text);

    const auto names = df.column_names();
    prep::GrouperChoice choice;
    choice.group = columns_in_order(group, names);
    choice.max = columns_in_order(max, names);
    // Only the single --sum column is used. If columns_in_order returns nothing, .at(0) throws
    // std::out_of_range.
    if (sum) choice.sum = columns_in_order({*sum}, names).at(0);
    if (start) choice.start_id = *start;
    if (oper) choice.id_oper = *oper;
    // Every drug in the PDD map starts at "0.00", and --pdd entries then overwrite single values.
    // Without a map, pdd_entries stays empty and any --pdd is refused below.
    if (auto drugs = prep::pdd_drugs(df))
        for (const auto& d : *drugs) choice.pdd_entries.emplace_back(d, "0.00");
    for (const auto& entry : pdd) {
        // The entry is split at the last '=', so a drug name may itself contain '='. For example,
        // "A=B=1.5" sets drug "A=B" to "1.5", and the value stays text.
        const auto eq = entry.rfind('=');
        if (eq == std::string::npos) throw std::runtime_error("--pdd vuole FARMACO=VALORE: " + entry);
        const std::string drug = entry.substr(0, eq);
        auto it = std::find_if(choice.pdd_entries.begin(), choice.pdd_entries.end(),
                               [&](const auto& e) { return e.first == drug; });
        // Only a drug already in the map can be set. If the same drug is given twice, the later
        // entry wins.
        if (it == choice.pdd_entries.end())
            throw std::runtime_error("farmaco assente dalla Mappatura PDD: '" + drug + "'");
        it->second = entry.substr(eq + 1);
    }

    const auto result = prep::group_dispensing(df, choice);
    // The grouping's PDD warning is added after the column notice, so the warnings keep that
    // order.
    if (result.pdd_warning) warnings.push(result.pdd_warning->title + ": " + result.pdd_warning->text);
    if (out_path) prep::write_grouper_xlsx(*out_path, result.table);

    // The warnings array is printed even when it is empty.
    print_with_rows(std::cout, {{"columns", column_names_json(result.table.column_names())}}, result.table,
                    {{"warnings", std::move(warnings)}});
    return 0;
}

const bool registered = register_command({"group", kUsage, &run_group});

}  // namespace

}  // namespace corvane::cli
