/*
 * Builds the single table that holds the innovative-drugs sheets and the early-access list. The
 * prepare functions clean each kind of input. The combine functions then keep the other kind's
 * rows from the previous combined table, split by whether their `Origine` text starts with "EAP",
 * and stack them with the new rows. Both combine functions end by moving the indication and
 * report-link columns next to their anchor columns. The row tags map an origin text, together with
 * the sheet order of the last workbook, to one of the fixed colour styles.
 */
#include "registries/innovativi_model.h"

#include <algorithm>
#include <unordered_set>

#include "data/value_text.h"
#include "registries/registry_columns.h"
#include "registries/registry_profile.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {

// Trims and then lower-cases, so " Titolare AIC " and "titolare aic" give the same key.
std::string key(std::string_view name) { return to_lower(trim_view(name)); }

// Names each column of `table` as the first column of `reference` that has the same name once
// trimmed and lower-cased.
void align_names(Table& table, const Table& reference) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const std::string k = key(table.column(c).name);
        for (const auto& ref : reference.columns()) {
            if (key(ref.name) != k) continue;
            const std::size_t before = table.column_count();
            rename_column(table, c, ref.name);
            // A rename that merges two columns removes one and shifts the later indices. Setting c
            // to the largest size_t makes ++c wrap to 0, so the scan starts over. Each restart
            // follows a removal, so the loop ends.
            if (table.column_count() < before) c = static_cast<std::size_t>(-1);  // columns moved: start over
            break;
        }
    }
}

// Takes every column in `order` whose lower-cased name passes `moves`, removes it, and reinserts
// these columns as one block right after the first column whose key equals `anchor_key`, keeping
// their relative order. For example, order [0 Origine, 1 Indicazione, 2 Titolare aic, 3 X] with
// anchor "titolare aic" gives [0, 2, 1, 3]. If there is no anchor or no column matches, `order` is
// left as it is.
void move_after(std::vector<std::size_t>& order, const std::vector<std::string>& names, const std::string& anchor_key,
                auto&& moves) {
    std::vector<std::size_t> moved;
    for (std::size_t i : order)
        if (moves(to_lower(names[i]))) moved.push_back(i);
    const auto anchor = std::find_if(order.begin(), order.end(), [&](std::size_t i) { return key(names[i]) == anchor_key; });
    if (anchor == order.end() || moved.empty()) return;
    const std::size_t anchor_col = *anchor;
    std::vector<std::size_t> rest;
    for (std::size_t i : order)
        if (std::find(moved.begin(), moved.end(), i) == moved.end()) rest.push_back(i);
    const auto at = std::find(rest.begin(), rest.end(), anchor_col);
    rest.insert(at + 1, moved.begin(), moved.end());
    order = std::move(rest);
}

}  // namespace

InnovativiFile prepare_innovativi_sheets(std::vector<NamedTable> sheets) {
    InnovativiFile out;
    std::vector<Table> tables;
    tables.reserve(sheets.size());
    for (auto& s : sheets) {
        out.sheet_names.push_back(s.name);
        Table t = std::move(s.table);
        // Rows are dropped before `Origine` is added. Once every row carries the sheet name, no
        // row would count as empty any more.
        out.ignored += drop_rows_without_drug(t);
        set_origin_column(t, s.name, ColumnPlace::First);
        format_dates(t, innovativi_profile());
        tables.push_back(std::move(t));
    }
    std::vector<const Table*> ptrs;
    for (const auto& t : tables) ptrs.push_back(&t);
    // Stacking matches columns by exact name. Trimming afterwards lets rename_column merge columns
    // whose names differ only in surrounding blanks, where no row holds a value in both.
    out.table = stack_tables(ptrs);
    trim_column_names(out.table);
    return out;
}

InnovativiFile load_innovativi_file(const std::string& path) { return prepare_innovativi_sheets(read_workbook_all(path)); }

// The names are trimmed first, so the exact lower-case comparisons below also catch headers with
// surrounding blanks. A rename can merge into an existing "Titolare aic" or "Principio attivo"
// column, hence the same restart as in align_names.
Table prepare_eap_table(Table t) {
    trim_column_names(t);
    for (std::size_t c = 0; c < t.column_count(); ++c) {
        const std::string k = to_lower(t.column(c).name);
        const char* to = k == "azienda farmaceutica"                  ? "Titolare aic"
                         : k == "principio attivo (nome commerciale)" ? "Principio attivo"
                                                                      : nullptr;
        if (!to) continue;
        const std::size_t before = t.column_count();
        rename_column(t, c, to);
        if (t.column_count() < before) c = static_cast<std::size_t>(-1);
    }
    // This must run before set_origin_column, because afterwards every row has an `Origine` value
    // and none would count as empty.
    drop_empty_rows(t);
    set_origin_column(t, kOriginEap, ColumnPlace::Last);
    format_dates(t, innovativi_profile());
    return t;
}

Table load_eap_file(const std::string& path) {
    ReadOptions options;
    options.header_row = 3;
    return prepare_eap_table(read_workbook(path, options));
}

// Stacking a single table copies `fresh` into a new table. Previous innovative-drugs rows are not
// kept; they are replaced by the new ones. Only the rows whose `Origine` starts with "EAP" survive
// from `combined`, and their column names are first aligned to `fresh` so stacking puts them in
// the same columns.
Table combine_innovativi(const Table* combined, const Table& fresh) {
    Table out = stack_tables({&fresh});
    if (combined) {
        Table kept = rows_by_origin_prefix(*combined, kEapPrefix, true);
        if (!kept.empty()) {
            align_names(kept, fresh);
            out = stack_tables({&fresh, &kept});
        }
    }
    reorder_indicazione_columns(out);
    return out;
}

// The mirror of combine_innovativi. The previous early-access rows are replaced, and the rows not
// starting with "EAP" are kept in front. Here the copy of the new rows is aligned to the kept
// columns, so the kept table's spelling wins.
Table combine_eap(const Table* combined, const Table& eap) {
    Table out = stack_tables({&eap});
    if (combined) {
        const Table kept = rows_by_origin_prefix(*combined, kEapPrefix, false);
        if (!kept.empty()) {
            Table fresh = eap;
            align_names(fresh, kept);
            out = stack_tables({&kept, &fresh});
        }
    }
    reorder_indicazione_columns(out);
    return out;
}

void reorder_indicazione_columns(Table& table) {
    // A table with no columns or no rows is left untouched.
    if (table.column_count() == 0 || table.empty()) return;
    const auto names = table.column_names();
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The two moves run in sequence, and the second works on the order left by the first. For
    // example, [Origine, Farmaco, Titolare aic, Indicazione, Link report] is unchanged by the
    // first move and becomes [Origine, Link report, Farmaco, Titolare aic, Indicazione] after the
    // second.
    move_after(order, names, "titolare aic",
               [](const std::string& n) { return n.find("indicazione") != std::string::npos; });
    move_after(order, names, "origine", [](const std::string& n) {
        return n.find("link") != std::string::npos && n.find("report") != std::string::npos;
    });
    // The table is rebuilt in the new column order on the same pool, with the old table's strings
    // shared, and the row count set explicitly.
    Table out(table.pool());
    out.share_strings(table);
    for (std::size_t i : order) out.add_column(table.column(i).name, table.column(i).cells);
    out.resize_rows(table.row_count());
    table = std::move(out);
}

// The all-origins choice always comes first; without an `Origine` column it is the only one.
// Missing cells are skipped, and duplicates are removed by their text form.
std::vector<std::string> innovativi_origin_choices(const Table& table) {
    std::vector<std::string> out{kAllOrigins};
    const auto col = table.find(kOriginColumn);
    if (!col) return out;
    std::unordered_set<std::string> seen;
    for (const auto& c : table.column(*col).cells) {
        if (c.empty()) continue;
        std::string t = text_form(c);
        if (seen.insert(t).second) out.push_back(std::move(t));
    }
    return out;
}

// After trimming and lower-casing, any origin starting with "eap" counts as early access.
// Otherwise the index of the matching sheet name decides. For example, sheets ["Positivi",
// "Negativi"] and origin " negativi " give Foglio2. A match at the fifth sheet or later gives None
// without trying the fallback names "foglio1" or "foglio 1" up to 4.
RowTag row_tag(std::string_view origin, const std::vector<std::string>& sheet_names) {
    const std::string o = key(origin);
    if (o.starts_with("eap")) return RowTag::Eap;
    static const RowTag by_position[] = {RowTag::Foglio1, RowTag::Foglio2, RowTag::Foglio3, RowTag::Foglio4};
    for (std::size_t i = 0; i < sheet_names.size(); ++i)
        if (key(sheet_names[i]) == o) return i < 4 ? by_position[i] : RowTag::None;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        if (o == "foglio" + n || o == "foglio " + n) return by_position[i];
    }
    return RowTag::None;
}

const RowTagStyle& row_tag_style(RowTag tag) {
    static const RowTagStyle styles[] = {
        {"", "", "", ""},
        {"eap_row", "#8b0000", "white", " EAP "},
        {"foglio1_row", "#004d00", "white", " Positivo "},
        {"foglio2_row", "yellow", "black", " Negativo "},
        {"foglio3_row", "white", "red", " Non rimb "},
        {"foglio4_row", "gray", "white", " Archivio "},
    };
    // The table is indexed by the enum's value, so its rows must follow the declaration order
    // None, Eap, Foglio1 to Foglio4.
    return styles[static_cast<int>(tag)];
}

std::vector<RowTag> legend_tags() { return {RowTag::Foglio1, RowTag::Foglio2, RowTag::Foglio3, RowTag::Foglio4, RowTag::Eap}; }

std::string innovativi_loaded_text(std::size_t sheets, std::size_t rows, std::size_t ignored) {
    return "Letti " + std::to_string(sheets) + " fogli.\nRecord validi (con farmaco): " + std::to_string(rows) +
           "\nRecord ignorati (o senza farmaco o righe vuote): " + std::to_string(ignored);
}

std::string eap_loaded_text(std::size_t rows) {
    return "File EAP caricato e mappato con successo.\nRecord trovati: " + std::to_string(rows);
}

}  // namespace corvane
