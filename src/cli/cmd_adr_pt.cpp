// corvane-cli adr-pt FILE: the expanded line listing after the filters, as the table shows it,
// with the statistics line, and its exports.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "data/value_text.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_exports.h"
#include "pharmacovigilance/adr_pt_filters.h"
#include "pharmacovigilance/adr_pt_stats.h"

namespace corvane::cli {

namespace {

// Reads the filters, keeps the matching row indices, runs the requested exports on those rows,
// then prints columns, rows and statistics.
int run_adr_pt(const Args& raw) {
    ArgReader args(raw);
    PtFilters filters;
    filters.global = args.value("--global").value_or("");
    filters.rnf = args.value("--rnf").value_or("");
    filters.reaction = args.value("--reaction").value_or("");
    filters.drug1 = args.value("--drug1").value_or("");
    filters.drug2 = args.value("--drug2").value_or("");
    filters.exclude_concomitant = args.flag("--no-concomitant");
    // --exclude-row may repeat. Each value is a zero-based index into the loaded table, and a
    // value that is not an integer, or is negative, stops the command.
    for (const auto& n : args.values("--exclude-row")) {
        const auto row = parse_integer(n);
        if (!row || *row < 0) throw std::runtime_error("--exclude-row vuole un numero di riga (da 0)");
        // The cast to size_t is safe only because negative values were refused just above.
        filters.excluded_rows.insert(static_cast<std::size_t>(*row));
    }
    const auto xlsx = args.value("--xlsx"), pdf = args.value("--pdf"), html = args.value("--html");
    const auto files = args.positionals();
    if (files.size() != 1) throw std::runtime_error("uso: corvane-cli adr-pt FILE");

    const Table table = load_pt_file(files[0]);
    // The exports, the bands and the statistics all use the one list of kept row indices held in
    // shown.rows.
    const PtShown shown{table, filter_pt_rows(table, filters)};
    if (xlsx) export_pt_xlsx(*xlsx, shown);
    if (pdf) export_pt_pdf(*pdf, shown);
    if (html) export_pt_html(*html, shown);

    const auto names = pt_display_columns();
    Json columns = Json::array();
    for (const auto& name : names) columns.push(name);
    // bands runs parallel to shown.rows. It is indexed by i, the position in that list, while the
    // table is read at r, the original row number.
    const auto bands = report_bands(table, shown.rows);
    Json rows = Json::array();
    for (std::size_t i = 0; i < shown.rows.size(); ++i) {
        const std::size_t r = shown.rows[i];
        Json values = Json::array();
        for (const auto& name : names) {
            // A display column that this file lacks prints as an empty string, so every row still
            // has exactly one value per name in columns.
            const auto c = table.find(name);
            values.push(c ? text_form(table.at(r, *c)) : std::string());
        }
        Json row = Json::object();
        // The original table index is printed, and it is the same number --exclude-row accepts.
        row.set("row", static_cast<long long>(r));
        row.set("values", std::move(values));
        row.set("band", bands[i]);
        rows.push(std::move(row));
    }
    Json out = Json::object();
    out.set("columns", std::move(columns));
    out.set("rows", std::move(rows));
    out.set("stats", pt_statistics(table, shown.rows));
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"adr-pt",
     "adr-pt FILE [--global TESTO] [--rnf TESTO] [--reaction TESTO] [--drug1 TESTO] [--drug2 TESTO] [--no-concomitant] "
     "[--exclude-row N]... [--xlsx USCITA] [--pdf USCITA] [--html USCITA]",
     &run_adr_pt,
     "line listing ADR espanso in una riga per reazione, filtrato, con le esportazioni xlsx, PDF e HTML"});

}  // namespace

}  // namespace corvane::cli
