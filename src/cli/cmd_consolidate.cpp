// corvane-cli consolidate T1 [T2 --key1 K1 --key2 K2 [--inner]] --group COLS ...: the grouped
// figures of Table 1, joined with Table 2 when given, as the two-table tool exports them.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "cli/prep_output.h"
#include "data/table_join.h"
#include "prep/table_load.h"
#include "prep/consolidation.h"
#include "prep/join_check.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsage =
    "consolidate T1 [T2 --key1 K1 --key2 K2 [--inner]] --group COLS [--extremes COLS] [--no-max] [--min] "
    "[--sum COLS] [--unique COLS] [--multi COLS] [--out FILE.xlsx]";

int run_consolidate(const Args& raw) {
    ArgReader args(raw);
    const std::string key1 = args.value("--key1").value_or("");
    const std::string key2 = args.value("--key2").value_or("");
    const bool inner = args.flag("--inner");
    const bool no_max = args.flag("--no-max");
    const bool min = args.flag("--min");
    const auto group = args.values("--group"), extremes = args.values("--extremes"), sum = args.values("--sum"),
               unique = args.values("--unique"), multi = args.values("--multi");
    const auto out_path = args.value("--out");
    const auto files = args.positionals();
    if (files.empty() || files.size() > 2) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);

    const Table t1 = prep::read_for_tool(prep::ReadingTool::Aggregator, files[0]);
    std::optional<Table> t2;
    if (files.size() == 2) t2 = prep::read_for_tool(prep::ReadingTool::Aggregator, files[1]);
    // The offered columns: Table 1's, or the joined table's once both keys are known.
    std::vector<std::string> offered = t1.column_names();
    if (t2 && !key1.empty() && !key2.empty())
        offered = joined_column_names(t1, *t2, prep::column_index(t1, key1), prep::column_index(*t2, key2),
                                      prep::kT2Suffix);

    prep::ConsolidateChoice choice;
    choice.group = columns_in_order(group, offered);
    choice.extremes = columns_in_order(extremes, offered);
    choice.sum = columns_in_order(sum, offered);
    choice.unique = columns_in_order(unique, offered);
    choice.multi = columns_in_order(multi, offered);
    choice.do_max = !no_max;
    choice.do_min = min;
    prep::check_consolidate_choice(choice);

    JoinKind kind = JoinKind::Left;
    if (t2) {
        prep::check_join_keys(key1, key2);
        // --inner answers No to the question on Table 1 keys without a match.
        if (inner && prep::unmatched_t1_keys(t1, *t2, key1, key2) > 0) kind = JoinKind::Inner;
    }
    const Table work = prep::working_table(t1, t2 ? &*t2 : nullptr, key1, key2, kind);
    const Table result = prep::consolidate(work, choice);
    if (out_path) prep::write_consolidated_xlsx(*out_path, result);

    print_with_rows(std::cout, {{"columns", column_names_json(result.column_names())}}, result);
    return 0;
}

const bool registered = register_command({"consolidate", kUsage, &run_consolidate});

}  // namespace

}  // namespace corvane::cli
