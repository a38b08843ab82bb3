// corvane-cli join-check T1 T2 --key1 K1 --key2 K2: the loading checks of both tables and the
// join check, as the two-table tool shows them.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "cli/prep_output.h"
#include "prep/table_load.h"
#include "prep/join_check.h"

namespace corvane::cli {

namespace {

// The same usage text is used in the error for a wrong file count and as the registered usage of
// the command.
constexpr const char* kUsage = "join-check T1 T2 --key1 K1 --key2 K2";

// A notice becomes its text, or JSON null when the check returned nothing, so each table key is
// present in the output either way.
Json notice_text(const std::optional<prep::Notice>& n) { return n ? Json(n->text) : Json(); }

int run_join_check(const Args& raw) {
    ArgReader args(raw);
    // A missing --key1 or --key2 is passed on as an empty name; no check is made here before
    // check_join.
    const std::string key1 = args.value("--key1").value_or("");
    const std::string key2 = args.value("--key2").value_or("");
    const auto files = args.positionals();
    // Exactly two table paths are accepted: one is T1 and the other T2, in the order given.
    if (files.size() != 2) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);
    // Both tables are read the way the aggregator tool reads them, so the checks see the columns
    // that tool would see.
    const Table t1 = prep::read_for_tool(prep::ReadingTool::Aggregator, files[0]);
    const Table t2 = prep::read_for_tool(prep::ReadingTool::Aggregator, files[1]);
    const auto check = prep::check_join(t1, t2, key1, key2);

    Json stats = Json::object();
    stats.set("total_rows_t1", check.stats.total_rows_t1);
    stats.set("total_rows_t2", check.stats.total_rows_t2);
    stats.set("total_t1", check.stats.total_t1);
    stats.set("total_t2", check.stats.total_t2);
    stats.set("matches", check.stats.matches);
    stats.set("only_t1", check.stats.only_t1);
    stats.set("only_t2", check.stats.only_t2);
    Json columns = Json::object();
    // The column and content checks run apart from the join; the numbers 1 and 2 tell each check
    // which table it reports on, and match the "1" and "2" keys.
    columns.set("1", notice_text(prep::validate_columns(t1, 1)));
    columns.set("2", notice_text(prep::validate_columns(t2, 2)));
    Json content = Json::object();
    content.set("1", notice_text(prep::validate_data_content(t1, 1)));
    content.set("2", notice_text(prep::validate_data_content(t2, 2)));

    Json out = Json::object();
    out.set("stats", std::move(stats));
    out.set("only_t1", column_names_json(check.only_t1));
    out.set("only_t2", column_names_json(check.only_t2));
    out.set("columns_active", column_names_json(check.columns_active));
    out.set("column_warnings", std::move(columns));
    out.set("content_warnings", std::move(content));
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command({"join-check", kUsage, &run_join_check});

}  // namespace

}  // namespace corvane::cli
