/*
 * Builds the consolidated output. The choice checks raise Warning stops. working_table turns Table
 * 1, alone or joined with Table 2 on normalised keys, into one work table. consolidate groups that
 * table by the chosen columns and appends one figure column per requested operation.
 * unmatched_t1_keys and incomplete_join_question supply the question asked about Table 1 keys with
 * no match. date_columns and write_consolidated_xlsx write the result to a single sheet with
 * day-first dates. Processing failures surface as the "Errore" stop from processing_error, while
 * an existing StopError passes through consolidate unchanged.
 */
#include "prep/consolidation.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "data/table_group.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "dataset/dataset_rules.h"
#include "prep/column_kinds.h"
#include "prep/join_check.h"
#include "prep/key_normalise.h"

namespace corvane::prep {

namespace {

// Every choice check stops with this Warning-toned box titled "Attenzione".
StopError attention(const std::string& text) { return StopError(BoxTone::Warning, "Attenzione", text); }

// A linear membership test; it is used both to read the choice lists and to keep sources free of
// duplicates.
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Does the work of consolidate without wrapping its errors: an unknown column name throws
// std::runtime_error from column_index, and so does a choice that yields no figure column.
// group_rows receives safe_sort as the sorter for the key values.
Table consolidate_unchecked(const Table& work, const ConsolidateChoice& choice) {
    std::vector<std::size_t> keys;
    for (const auto& g : choice.group) keys.push_back(column_index(work, g));
    const Grouping g = group_rows(work, keys, [](std::vector<Cell> v) { return safe_sort(std::move(v)); });

    Table out;
    out.share_strings(work);
    for (auto k : keys) {
        std::vector<Cell> cells(g.group_count());
        // Each group's key values are read from its first row, since every row of a group carries
        // the same key.
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = work.at(g.first_row[i], k);
        out.add_column(work.column(k).name, std::move(cells));
    }
    // Without key columns no column would fix the row count, so rows are sized to the group count
    // directly. check_consolidate_choice rejects an empty group list, but consolidate does not
    // call it.
    if (keys.empty()) out.resize_rows(g.group_count());

    // Sum columns become numbers first; extremes columns then take their kind.
    std::vector<std::string> sources;
    // Each column is converted once even when it appears in several lists. The order of sources
    // also fixes the order of the figure columns. Example: extremes [a] and sum [b, a] give
    // sources [a, b], so the columns come out as a_MAX, a_SOMMA, b_SOMMA.
    for (const auto* list : {&choice.extremes, &choice.sum, &choice.unique, &choice.multi})
        for (const auto& name : *list)
            if (!listed(sources, name)) sources.push_back(name);
    std::vector<std::vector<Cell>> values(sources.size());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        values[s] = work.column(column_index(work, sources[s])).cells;
        if (listed(choice.sum, sources[s])) values[s] = to_numbers(values[s]);
        // extremes_kind may create new text cells; they are made in out, which shares strings with
        // work, so they belong to the table that is returned.
        if (listed(choice.extremes, sources[s])) values[s] = extremes_kind(sources[s], values[s], out).cells;
    }

    std::size_t figures = 0;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const std::string& name = sources[s];
        const auto& cells = values[s];
        if (listed(choice.extremes, name)) {
            // Both flags may be on, giving _MAX then _MIN; with both off, an extremes column adds
            // nothing.
            if (choice.do_max) out.add_column(name + "_MAX", group_max(cells, g)), ++figures;
            if (choice.do_min) out.add_column(name + "_MIN", group_min(cells, g)), ++figures;
        }
        if (listed(choice.sum, name)) {
            const auto sums = group_sum(cells, g);
            std::vector<Cell> c(sums.size());
            for (std::size_t i = 0; i < sums.size(); ++i) c[i] = Cell::number(sums[i]);
            out.add_column(name + "_SOMMA", std::move(c));
            ++figures;
        }
        const bool unique = listed(choice.unique, name), multi = listed(choice.multi, name);
        if (!unique && !multi) continue;
        // Computed once and shared by the unique and multi outputs, which carry the same count
        // under different names.
        const auto distinct = group_distinct_values(cells, g);
        std::vector<Cell> counts(distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) counts[i] = Cell::number(static_cast<double>(distinct[i].size()));
        if (unique) out.add_column(name + "_CONTEGGIO_UNICI", counts), ++figures;
        if (multi) {
            out.add_column(name + "_CONTEGGIO_VALORI", counts);
            std::vector<Cell> lists(distinct.size());
            for (std::size_t i = 0; i < distinct.size(); ++i) {
                std::string text;
                // Values are joined with ", " in the order group_distinct_values returns them,
                // each written through text_form.
                for (std::size_t j = 0; j < distinct[i].size(); ++j) text += (j ? ", " : "") + text_form(distinct[i][j]);
                lists[i] = out.make_text(text);
            }
            out.add_column(name + "_ELENCO_VALORI", std::move(lists));
            // multi adds two columns: the count and the list.
            figures += 2;
        }
    }
    // Reached, for example, when only extremes columns were chosen with both do_max and do_min
    // off. consolidate turns this into the "Errore" stop.
    if (figures == 0) throw std::runtime_error("nessun valore da calcolare: attiva \"Massimo\" o \"Minimo\"");
    return out;
}

}  // namespace

// Must run before consolidate, which does not repeat these checks. Either an empty group list or
// no column in any operation list stops.
void check_consolidate_choice(const ConsolidateChoice& choice) {
    if (choice.group.empty()) throw attention("Seleziona almeno un campo per il raggruppamento.");
    if (choice.extremes.empty() && choice.sum.empty() && choice.unique.empty() && choice.multi.empty())
        throw attention("Seleziona almeno un'operazione su uno o più campi.");
}

void check_join_keys(const std::string& key1, const std::string& key2) {
    if (key1.empty() || key2.empty()) throw attention("Devi configurare ed applicare il Join se hai caricato due tabelle.");
}

// Counts distinct keys, not rows, after robust_normalize on both sides, and ignores empty cells on
// both sides. Example: Table 1 keys A, A, B and empty against Table 2 key A give 1, for B alone.
std::size_t unmatched_t1_keys(const Table& t1, const Table& t2, const std::string& key1, const std::string& key2) {
    std::unordered_set<std::string> right;
    for (const auto& c : t2.column(column_index(t2, key2)).cells)
        if (!c.empty()) right.insert(robust_normalize(c));
    std::unordered_set<std::string> missing;
    for (const auto& c : t1.column(column_index(t1, key1)).cells)
        if (!c.empty()) {
            auto k = robust_normalize(c);
            if (!right.count(k)) missing.insert(std::move(k));
        }
    return missing.size();
}

std::string incomplete_join_question(std::size_t unmatched) {
    return "Rilevati " + std::to_string(unmatched) +
           " record nella Tabella 1 senza corrispondenza nella Tabella 2.\n\nVuoi includerli comunque "
           "nell'esportazione?\n(Scegliendo 'No' verranno esportati solo i record presenti in entrambe le tabelle).";
}

StopError processing_error(const std::string& what) {
    return StopError(BoxTone::Error, "Errore", "Errore durante l'elaborazione: " + what);
}

// With no Table 2 the result is a copy of Table 1 and the keys are ignored. Otherwise both tables
// get normalised key columns before join_tables, with kT2Suffix passed as the suffix for Table 2.
// A missing key column or a join failure surfaces as the "Errore" stop.
Table working_table(const Table& t1, const Table* t2, const std::string& key1, const std::string& key2, JoinKind kind) {
    if (!t2) return t1;
    try {
        const std::size_t k1 = column_index(t1, key1), k2 = column_index(*t2, key2);
        return join_tables(with_normalized_key(t1, k1), with_normalized_key(*t2, k2), k1, k2, kind, kT2Suffix);
    } catch (const std::exception& e) {
        throw processing_error(e.what());
    }
}

// StopError is caught first so that a stop passes through as it is, instead of being rewrapped by
// the std::exception handler.
Table consolidate(const Table& work, const ConsolidateChoice& choice) {
    try {
        return consolidate_unchecked(work, choice);
    } catch (const StopError&) {
        throw;
    } catch (const std::exception& e) {
        throw processing_error(e.what());
    }
}

// A column counts as a date column as soon as one cell is a date-time, and the scan of that column
// stops there.
std::vector<bool> date_columns(const Table& table) {
    std::vector<bool> out(table.column_count(), false);
    for (std::size_t c = 0; c < table.column_count(); ++c)
        for (const auto& cell : table.column(c).cells)
            if (cell.is_datetime()) {
                out[c] = true;
                break;
            }
    return out;
}

// Every column gets the centred style, and date columns also get the day-first number format. The
// style list is indexed like the table's columns, so it is built in column order. Only errors from
// the write itself are wrapped.
void write_consolidated_xlsx(const std::string& path, const Table& table) {
    const XlsxStyle centred{.align = XlsxHAlign::Center, .valign = XlsxVAlign::Center};
    XlsxTableOptions options;
    options.header_style = merged(centred, XlsxStyle{.bold = true, .border = XlsxBorder::Thin});
    const auto dates = date_columns(table);
    for (std::size_t c = 0; c < table.column_count(); ++c)
        options.column_styles.push_back(
            dates[c] ? merged(centred, XlsxStyle{.number_format = std::string(kXlsxDayFirstDateFormat)}) : centred);
    try {
        write_table_xlsx(path, "Consolidato", table, options);
    } catch (const std::exception& e) {
        throw processing_error(e.what());
    }
}

// The Table 1 file name keeps its own extension: "/in/vendite.xlsx" gives
// "consolidato_vendite.xlsx", and a .csv name would keep .csv.
std::string consolidated_file_name(const std::string& table1_path) {
    if (table1_path.empty()) return "consolidato.xlsx";
    return "consolidato_" + std::filesystem::path(table1_path).filename().string();
}

}  // namespace corvane::prep
