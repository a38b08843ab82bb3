/*
 * Column and row operations shared by the registry loaders and the merge. Tables are rebuilt
 * rather than edited in place whenever columns are added or removed, and each rebuilt table shares
 * the source table's strings. Renaming can merge two columns into one, so loops that rename by
 * index restart whenever the column count drops.
 */
#include "registries/registry_columns.h"

#include <algorithm>
#include <unordered_map>

#include "data/dates.h"
#include "data/value_text.h"

namespace corvane {

void format_dates(Table& table, const RegistryProfile& profile) {
    // One empty text is made once and reused for every unreadable or non-text cell.
    const Cell empty_text = table.make_text("");
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (!is_date_column(profile, table.column(c).name)) continue;
        // The memo is keyed by the string's address, not its content. Cells sharing one stored
        // text are converted once; equal texts stored apart are each converted, with the same
        // result. Each column gets a fresh memo.
        std::unordered_map<const std::string*, Cell> done;  // texts repeat: convert each once
        for (auto& cell : table.column(c).cells) {
            if (cell.is_text()) {
                auto [it, fresh] = done.try_emplace(cell.text_ptr(), empty_text);
                // If the text cannot be parsed, the entry keeps the empty text set by try_emplace.
                if (fresh)
                    if (auto ms = parse_date_text(cell.as_text(), DateOrder::DayFirst))
                        it->second = table.make_text(format_dd_mm_yyyy(*ms));
                cell = it->second;
            } else if (cell.is_datetime()) {
                cell = table.make_text(format_dd_mm_yyyy(cell.as_datetime()));
            } else {
                // Numbers, booleans and missing cells all become the empty text.
                cell = empty_text;
            }
        }
    }
}

std::optional<std::size_t> find_farmaco_column(const Table& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c)
        if (to_lower(table.column(c).name) == "farmaco") return c;
    return std::nullopt;
}

namespace {

// `keep` has one entry per row. The table is rebuilt only when at least one row is dropped.
// Returns how many rows were dropped.
std::size_t keep_rows_where(Table& table, const std::vector<bool>& keep) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < keep.size(); ++r)
        if (keep[r]) rows.push_back(r);
    const std::size_t dropped = table.row_count() - rows.size();
    if (dropped) table = table.take_rows(rows);
    return dropped;
}

}  // namespace

std::size_t drop_empty_rows(Table& table) {
    // A row survives if any column holds a non-empty cell in it. A table with no columns therefore
    // loses every row.
    std::vector<bool> keep(table.row_count(), false);
    for (const auto& col : table.columns())
        for (std::size_t r = 0; r < col.cells.size(); ++r)
            if (!col.cells[r].empty()) keep[r] = true;
    return keep_rows_where(table, keep);
}

std::size_t drop_rows_without_drug(Table& table) {
    std::size_t dropped = 0;
    if (const auto col = find_farmaco_column(table)) {
        std::vector<bool> keep(table.row_count());
        const auto& cells = table.column(*col).cells;
        for (std::size_t r = 0; r < cells.size(); ++r)
            keep[r] = !cells[r].empty() && !trim_view(text_form(cells[r])).empty();
        dropped += keep_rows_where(table, keep);
    }
    return dropped + drop_empty_rows(table);
}

void set_origin_column(Table& table, const std::string& value, ColumnPlace place) {
    const std::size_t rows = table.row_count();
    const Cell cell = table.make_text(value);
    // Any existing `Origine` column is skipped in the copy, so it is replaced rather than
    // duplicated. The single cell built above is copied to every row.
    Table out(table.pool());
    out.share_strings(table);
    std::vector<Cell> origin(rows, cell);
    if (place == ColumnPlace::First) out.add_column(kOriginColumn, origin);
    for (const auto& c : table.columns())
        if (c.name != kOriginColumn) out.add_column(c.name, c.cells);
    if (place == ColumnPlace::Last) out.add_column(kOriginColumn, origin);
    out.resize_rows(rows);
    table = std::move(out);
}

void rename_column(Table& table, std::size_t col, const std::string& name) {
    // Renaming a column to its own name does nothing; this is also what stops the restart loops of
    // the callers.
    if (table.column(col).name == name) return;
    const auto other = table.find(name);
    if (!other) {
        table.rename(col, name);
        return;
    }
    auto& mine = table.column(col).cells;
    auto& theirs = table.column(*other).cells;
    bool clash = false;
    // A clash means some row has values in both columns. For example, if "Farmaco" clashes and
    // "Farmaco.1" is taken, the column becomes "Farmaco.2".
    for (std::size_t r = 0; r < mine.size() && !clash; ++r) clash = !mine[r].empty() && !theirs[r].empty();
    if (clash) {
        for (int k = 1;; ++k) {
            const std::string candidate = name + "." + std::to_string(k);
            if (!table.find(candidate)) {
                table.rename(col, candidate);
                return;
            }
        }
    }
    // One column, at the place of the first of the two.
    const std::size_t keep = std::min(col, *other), drop = std::max(col, *other);
    auto& kept = table.column(keep).cells;
    const auto& dropped = table.column(drop).cells;
    for (std::size_t r = 0; r < kept.size(); ++r)
        if (kept[r].empty()) kept[r] = dropped[r];
    table.rename(keep, name);
    Table out(table.pool());
    out.share_strings(table);
    for (std::size_t c = 0; c < table.column_count(); ++c)
        if (c != drop) out.add_column(table.column(c).name, table.column(c).cells);
    out.resize_rows(table.row_count());
    table = std::move(out);
}

void trim_column_names(Table& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const std::string name = trim(table.column(c).name);
        const std::size_t before = table.column_count();
        rename_column(table, c, name);
        // Same restart as in align_names: a merge removes a column and shifts the indices.
        if (table.column_count() < before) c = static_cast<std::size_t>(-1);  // columns moved: start over
    }
}

// Builds the union of all column names in order of first appearance, one column of `total` default
// cells per name, and copies each table's cells at its row offset. For example, A with columns [x,
// y] and 2 rows plus B with [y, z] and 3 rows gives columns x, y, z. x is filled for rows 0 and 1
// only, and z for rows 2 to 4 only.
Table stack_tables(const std::vector<const Table*>& tables) {
    Table out;
    std::size_t total = 0;
    for (const Table* t : tables) {
        out.share_strings(*t);
        total += t->row_count();
    }
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> index;
    for (const Table* t : tables)
        for (const auto& c : t->columns())
            if (index.try_emplace(c.name, names.size()).second) names.push_back(c.name);
    std::vector<std::vector<Cell>> cols(names.size(), std::vector<Cell>(total));
    std::size_t at = 0;
    for (const Table* t : tables) {
        for (const auto& c : t->columns()) {
            auto& dst = cols[index.at(c.name)];
            // A repeated name inside one table: its first column counts.
            if (&c != &t->column(*t->find(c.name))) continue;
            std::copy(c.cells.begin(), c.cells.end(), dst.begin() + static_cast<std::ptrdiff_t>(at));
        }
        at += t->row_count();
    }
    for (std::size_t i = 0; i < names.size(); ++i) out.add_column(names[i], std::move(cols[i]));
    out.resize_rows(total);
    return out;
}

// Without an `Origine` column no row counts as starting with `prefix`. So `starting == false`
// returns every row and `true` returns none. Missing cells never match, and the comparison is
// case-sensitive.
Table rows_by_origin_prefix(const Table& table, std::string_view prefix, bool starting) {
    std::vector<std::size_t> rows;
    const auto col = table.find(kOriginColumn);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        bool starts = false;
        if (col) {
            const Cell& c = table.at(r, *col);
            starts = !c.empty() && text_form(c).starts_with(prefix);
        }
        if (starts == starting) rows.push_back(r);
    }
    return table.take_rows(rows);
}

}  // namespace corvane
