// corvane-cli pseudo FILE: the treatment codes replaced by pseudonyms, with their dictionary.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "cli/prep_output.h"
#include "prep/table_load.h"
#include "prep/pseudonyms.h"

namespace corvane::cli {

namespace {

// The same usage text is used in the error for a wrong file count and as the registered usage.
constexpr const char* kUsage = "pseudo FILE [--start N] [--out FILE.xlsx]";

int run_pseudo(const Args& raw) {
    ArgReader args(raw);
    const auto start = args.value("--start");
    const auto out_path = args.value("--out");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error(std::string("uso: corvane-cli ") + kUsage);

    const Table df = prep::read_for_tool(prep::ReadingTool::Pseudo, files[0]);
    // Without --start the text "1000" goes through the same parser as a value given by the user.
    const auto result = prep::pseudonymise(df, prep::parse_pseudo_start(start.value_or("1000")));
    // The workbook gets both the transformed table and the dictionary, and is written before any
    // JSON is printed.
    if (out_path) prep::write_pseudo_xlsx(*out_path, result.table, &result.dictionary);

    Json dictionary = Json::array();
    // The dictionary is read by position: column 0 holds the original code and column 1 the
    // transformed one, one pair per row.
    for (std::size_t r = 0; r < result.dictionary.row_count(); ++r) {
        Json pair = Json::object();
        pair.set("code_originale", cell_value_json(result.dictionary.at(r, 0)));
        pair.set("code_trasformato", cell_value_json(result.dictionary.at(r, 1)));
        dictionary.push(std::move(pair));
    }
    // The column names are passed in the part before the rows and the dictionary in the part after
    // them.
    print_with_rows(std::cout, {{"columns", column_names_json(result.table.column_names())}}, result.table,
                    {{"dictionary", std::move(dictionary)}});
    return 0;
}

const bool registered = register_command({"pseudo", kUsage, &run_pseudo});

}  // namespace

}  // namespace corvane::cli
