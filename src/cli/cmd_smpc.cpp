// corvane-cli smpc FILE.pdf [--page N] [--reactions]: section 4.8 of an SmPC in PDF, as the reader
// finds it; with --reactions also its adverse reactions as (organ class, frequency, term).
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "data/value_text.h"
#include "smpc_reader/pdf_document.h"
#include "smpc_reader/reaction_list.h"
#include "smpc_reader/ruled_table_finder.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/text_grid.h"
#include "smpc_reader/text_lines.h"

namespace corvane::cli {

namespace {

Json strings(const QStringList& list) {
    Json a = Json::array();
    for (const QString& s : list) a.push(s.toStdString());
    return a;
}

// Each table row becomes a JSON array; an absent cell becomes null, so later cells keep their
// column position.
Json cell_rows(const std::vector<smpc::TableRow>& rows) {
    Json out = Json::array();
    for (const auto& row : rows) {
        Json r = Json::array();
        for (const auto& cell : row) r.push(cell ? Json(*cell) : Json(nullptr));
        out.push(std::move(r));
    }
    return out;
}

// Rounds to two decimals: 12.3456 becomes 1234.56, rounds to 1235, and gives 12.35.
double points(double v) { return std::round(v * 100) / 100; }

// The reactions of section 4.8, their tables and why the list is empty.
void add_reactions(Json& out, const std::string& file) {
    smpc::ReactionList list = smpc::read_reaction_list(file);
    Json reactions = Json::array();
    for (const smpc::Reaction& r : list.reactions) {
        Json o = Json::object();
        o.set("soc", r.soc.toStdString());
        // Frequency is null when the reaction has none, while frequency_text is always written as
        // a string.
        o.set("frequency", r.frequency ? Json(smpc::frequency_key(*r.frequency)) : Json(nullptr));
        o.set("frequency_text", r.frequency_text.toStdString());
        o.set("term", r.term.toStdString());
        o.set("page", r.page);
        Json box = Json::array();
        // The box is written in the order x0, top, x1, bottom, each rounded to two decimals.
        for (double v : {r.bbox.x0, r.bbox.top, r.bbox.x1, r.bbox.bottom}) box.push(points(v));
        o.set("bbox", std::move(box));
        o.set("table", r.table);
        reactions.push(std::move(o));
    }
    Json tables = Json::array();
    for (const smpc::ReactionTable& t : list.tables) {
        Json o = Json::object();
        o.set("table", t.table);
        Json pages = Json::array();
        for (int p : t.pages) pages.push(p);
        o.set("pages", std::move(pages));
        // Confidence is rounded to three decimals: 0.87654 becomes 876.54, rounds to 877, and
        // gives 0.877.
        o.set("confidence", std::round(t.confidence * 1000) / 1000);
        tables.push(std::move(o));
    }
    out.set("reactions", std::move(reactions));
    out.set("reaction_tables", std::move(tables));
    out.set("reactions_problem", list.problem ? Json(list.problem->toStdString()) : Json(nullptr));
}

// One page as the PDF layer reads it: its lines and its tables from ruling lines.
int run_page(const std::string& file, int number) {
    smpc::PdfDocument doc(file);
    smpc::PdfPage page = doc.page(number);
    Json lines = Json::array();
    for (const auto& l : smpc::text_lines(page.chars)) lines.push(l);
    Json tables = Json::array();
    for (const auto& t : smpc::find_ruled_tables(page)) tables.push(cell_rows(t.rows));
    Json out = Json::object();
    out.set("page", number);
    out.set("lines", std::move(lines));
    // Only the number of ruling lines is written, not the lines themselves.
    out.set("rulings", static_cast<long>(page.rulings.size()));
    out.set("tables", std::move(tables));
    std::cout << out.dump() << "\n";
    return 0;
}

int run_smpc(const Args& args) {
    ArgReader reader(args);
    auto page = reader.value("--page");
    const bool reactions = reader.flag("--reactions");
    auto pos = reader.positionals();
    if (pos.size() != 1) throw std::runtime_error("uso: corvane-cli smpc FILE.pdf [--page N] [--reactions]");
    // With --page only that page is read: section 4.8 is not analysed and --reactions has no
    // effect.
    if (page) {
        auto n = parse_integer(*page);
        if (!n) throw std::runtime_error("numero di pagina non valido: " + *page);
        return run_page(pos[0], static_cast<int>(*n));
    }
    // The section analysis opens the file itself; with --reactions the file is read once more by
    // read_reaction_list.
    smpc::Section48Analysis a = smpc::analyze_section_4_8(pos[0]);
    Json out = Json::object();
    out.set("drug_name", a.text.drug_name ? Json(a.text.drug_name->toStdString()) : Json(nullptr));
    out.set("pages", a.text.page_count);
    Json range = Json::array();
    // The table pages are written as a two-element array, first then last.
    range.push(a.text.table_pages.first);
    range.push(a.text.table_pages.last);
    out.set("table_pages", std::move(range));
    out.set("section_text", a.text.section_text.toStdString());
    if (a.table) {
        out.set("columns", strings(a.table->columns));
        Json rows = Json::array();
        for (const auto& r : a.table->rows) rows.push(strings(r));
        out.set("rows", std::move(rows));
        out.set("grid", smpc::text_grid(*a.table).toStdString());
    } else {
        out.set("columns", nullptr);
        out.set("rows", nullptr);
        out.set("grid", nullptr);
    }
    if (reactions) add_reactions(out, pos[0]);
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"smpc",
     "smpc FILE.pdf [--page N] [--reactions]", &run_smpc,
     "paragrafo 4.8 di un RCP in PDF: nome del farmaco, testo, pagine delle tabelle, tabella delle reazioni e "
     "la sua griglia di testo; con --page: righe e tabelle di una pagina; con --reactions: anche le reazioni "
     "avverse (classe di organi, frequenza, termine) con pagina e riquadro, le loro tabelle e il motivo di una "
     "lista vuota"});

}  // namespace

}  // namespace corvane::cli
