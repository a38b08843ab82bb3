/*
 * Writes a reaction list as an xlsx workbook with two sheets. `reactions_sheet` turns each
 * reaction into a six-column row, columns added in the order the widths below assume.
 * `write_reactions_xlsx` then builds a second table with one row per reaction table: its number,
 * its pages and its rounded confidence. The workbook is written only by the final `save`.
 */
#include "smpc_reader/reaction_export.h"

#include <cmath>

#include "data/xlsx_writer.h"
#include "smpc_reader/reaction_search.h"

namespace corvane::smpc {

Table reactions_sheet(const ReactionList& list) {
    Table t;
    // Text cells are made by the table they go into; the second sheet's texts come from
    // `tables.make_text` for the same reason.
    auto text = [&](const QString& s) { return t.make_text(s.toStdString()); };
    std::vector<Cell> soc, freq, printed, term, page, table;
    for (const Reaction& r : list.reactions) {
        soc.push_back(text(r.soc));
        freq.push_back(text(frequency_name(r.frequency)));
        printed.push_back(text(r.frequency_text));
        term.push_back(text(r.term));
        page.push_back(Cell::number(r.page));
        table.push_back(Cell::number(r.table));
    }
    t.add_column("SOC", std::move(soc));
    t.add_column("Frequenza", std::move(freq));
    t.add_column("Frequenza (testo)", std::move(printed));
    t.add_column("Reazione", std::move(term));
    t.add_column("Pagina", std::move(page));
    t.add_column("Tabella", std::move(table));
    return t;
}

void write_reactions_xlsx(const std::string& path, const ReactionList& list) {
    XlsxWorkbook book(path);
    XlsxTableOptions options;
    options.header_style = XlsxStyle{.bold = true};
    // One width per column, in the order the columns were added.
    options.column_widths = {45, 14, 30, 50, 8, 8};
    write_table(book.add_sheet("Reazioni avverse"), reactions_sheet(list), options);

    Table tables;
    std::vector<Cell> number, pages, confidence;
    for (const ReactionTable& t : list.tables) {
        number.push_back(Cell::number(t.table));
        QString p;
        // Pages joined with a comma and a blank, e.g. {12, 13} gives "12, 13"; an empty list gives
        // an empty cell.
        for (int page : t.pages) p += (p.isEmpty() ? "" : ", ") + QString::number(page);
        pages.push_back(tables.make_text(p.toStdString()));
        // Rounded to three decimals: 0.87654 → 876.54 → 877 → 0.877.
        confidence.push_back(Cell::number(std::round(t.confidence * 1000) / 1000));
    }
    tables.add_column("Tabella", std::move(number));
    tables.add_column("Pagine", std::move(pages));
    tables.add_column("Confidenza", std::move(confidence));
    XlsxTableOptions t_options;
    t_options.header_style = XlsxStyle{.bold = true};
    t_options.column_widths = {10, 14, 12};
    write_table(book.add_sheet("Tabelle"), tables, t_options);
    book.save();
}

}  // namespace corvane::smpc
