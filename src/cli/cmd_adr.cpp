// corvane-cli adr FILE: the ADR ranking as the table shows it, and its exports.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "pharmacovigilance/adr_exports.h"
#include "pharmacovigilance/adr_file.h"
#include "pharmacovigilance/adr_ranking.h"

namespace corvane::cli {

namespace {

// Reads the search from the options and builds the ranked result once. Every requested export then
// uses that same result, and the columns and rows are printed last.
int run_adr(const Args& raw) {
    ArgReader args(raw);
    AdrSearch search;
    // An absent option becomes an empty string and is passed on to the search unchanged.
    search.global = args.value("--global").value_or("");
    search.terms[0] = args.value("--term1").value_or("");
    search.terms[1] = args.value("--term2").value_or("");
    search.terms[2] = args.value("--term3").value_or("");
    // --exclude may repeat, and each value is inserted into the excluded collection.
    for (auto& adr : args.values("--exclude")) search.excluded.insert(adr);
    const auto xlsx = args.value("--xlsx"), pdf = args.value("--pdf"), html = args.value("--html");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli adr FILE");

    // The ADR file is read and ranked before any export starts, so a read failure writes no output
    // files.
    const AdrResult result = build_adr_result(read_adr_file(files[0]), search);
    if (xlsx) export_adr_xlsx(*xlsx, result);
    if (pdf) export_adr_pdf(*pdf, result);
    if (html) export_adr_html(*html, result);

    Json columns = Json::array();
    for (const auto& name : result.columns()) columns.push(name);
    Json rows = Json::array();
    for (std::size_t r = 0; r < result.rows.row_count(); ++r) {
        Json values = Json::array();
        // Each cell is converted with adr_display_text, so every JSON value is a string rather
        // than a raw cell value.
        for (std::size_t c = 0; c < result.rows.column_count(); ++c) values.push(adr_display_text(result.rows.at(r, c)));
        Json row = Json::object();
        row.set("values", std::move(values));
        // The category is looked up with the same row index r that the values use.
        row.set("category", std::string(category_tag(result.category(r))));
        rows.push(std::move(row));
    }
    Json out = Json::object();
    out.set("columns", std::move(columns));
    out.set("rows", std::move(rows));
    std::cout << out.dump() << "\n";
    return 0;
}

// The fourth field is the description text of the command.
const bool registered = register_command(
    {"adr",
     "adr FILE [--global TESTO] [--term1 TESTO] [--term2 TESTO] [--term3 TESTO] [--exclude ADR]... [--xlsx USCITA] "
     "[--pdf USCITA] [--html USCITA]",
     &run_adr,
     "tabella ADR ordinata e filtrata per gravità e termini PT, con le esportazioni xlsx, PDF e HTML"});

}  // namespace

}  // namespace corvane::cli
