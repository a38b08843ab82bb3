/*
 * Turns raw dispensing rows into one record per group. group_dispensing checks the choice and
 * parses the PDD entries. run_grouping then copies the table, converts its date-like columns and
 * groups by the exact group column names. It adds id, id_oper, the max and sum figures and a pdd
 * value looked up per drug, sorts by code and dispensing date, and keeps the standard output
 * columns. find_normalized_column locates code, dos, drug_id and the output columns by exact or
 * case-insensitive partial name.
 */
#include "prep/grouper.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "data/dates.h"
#include "data/table_group.h"
#include "data/text_table.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "dataset/dataset_rules.h"

namespace corvane::prep {

namespace {

// Checked by exact name only, in missing_required_columns, unlike the partial-name lookups used
// during grouping.
const std::vector<std::string> kRequired = {"code", "dos", "ddn", "sex", "drug_id", "mg"};
// The output columns in this order; each is matched by find_normalized_column and written under
// the name given here.
const std::vector<std::string> kOutput = {"id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"};

StopError attention(const std::string& text) { return StopError(BoxTone::Warning, "Attenzione", text); }

// Expects text already lowercased; any part found as a substring is a match.
bool contains_any(const std::string& lowered, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return lowered.find(p) != std::string::npos; });
}

// True only if every non-empty cell is a date-time and at least one cell is non-empty, so an
// all-empty column is not a date column.
bool is_date_column(const std::vector<Cell>& cells) {
    bool any = false;
    for (const auto& c : cells) {
        if (c.empty()) continue;
        if (!c.is_datetime()) return false;
        any = true;
    }
    return any;
}

// Each row's rank in a column's safe_sort order of its values; missing values after all.
std::vector<std::size_t> row_ranks(const std::vector<Cell>& cells) {
    auto values = safe_sort(distinct_values(cells));
    std::unordered_map<Cell, std::size_t, CellHash, CellEqual> rank;
    for (std::size_t i = 0; i < values.size(); ++i) rank.emplace(values[i], i);
    // Missing values get rank values.size(), one past the last real rank, which puts them after
    // every value in an ascending comparison. Example: cells b, empty, a, with a before b in
    // safe_sort order, give ranks 1, 2, 0.
    std::vector<std::size_t> out(cells.size(), values.size());
    for (std::size_t r = 0; r < cells.size(); ++r)
        if (!cells[r].empty()) out[r] = rank.at(cells[r]);
    return out;
}

// Exact-name lookup. A name missing from the table throws std::runtime_error, which
// group_dispensing reports as "Errore di Elaborazione".
std::vector<std::size_t> columns_named(const Table& t, const std::vector<std::string>& names) {
    std::vector<std::size_t> out;
    for (const auto& n : names) {
        auto c = t.find(n);
        if (!c) throw std::runtime_error("colonna non trovata: '" + n + "'");
        out.push_back(*c);
    }
    return out;
}

// The PDD value per drug key (trimmed, lowercased), or the "Errore PDD" stop.
std::unordered_map<std::string, double> pdd_mapping(const GrouperChoice& choice) {
    std::unordered_map<std::string, double> map;
    for (const auto& [drug, entry] : choice.pdd_entries) {
        // Entries are trimmed and a decimal comma is accepted: " 1,5 " reads as 1.5. An empty
        // entry maps to 0.0 rather than to a missing value, so that drug counts as mapped.
        std::string text = trim(entry);
        std::replace(text.begin(), text.end(), ',', '.');
        double value = 0.0;
        if (!text.empty()) {
            auto v = parse_number(text);
            if (!v)
                throw StopError(BoxTone::Error, "Errore PDD",
                                "Il valore PDD inserito per '" + drug + "' non è un numero valido.");
            value = *v;
        }
        // Keys are trimmed and lowercased to match the lookup in run_grouping; a later entry for
        // the same key overwrites an earlier one.
        map[to_lower(trim(drug))] = value;
    }
    return map;
}

// Steps after the checks; every failure other than a StopError is the caller's to wrap.
GrouperResult run_grouping(const Table& df, const GrouperChoice& choice, long long start_id, const std::string& id_oper,
                           const std::unordered_map<std::string, double>& pdd) {
    // The caller's table stays untouched; date conversion and grouping work on this copy.
    Table work = df;
    convert_date_like_columns(work);

    const auto group_cols = columns_named(work, choice.group);
    const Grouping g = group_rows(work, group_cols, [](std::vector<Cell> v) { return safe_sort(std::move(v)); });

    // Group columns first, then the max columns in order with the sum column at its place
    // among them (or last). A column ticked as group stays a group column.
    Table res;
    res.share_strings(work);
    std::vector<Cell> ids(g.group_count()), opers(g.group_count());
    const Cell oper_cell = res.make_text(id_oper);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Ids run consecutively from start_id in group order: a start of 100 with three groups
        // gives 100, 101 and 102. Every row shares the one id_oper text cell, made once.
        ids[i] = Cell::number(static_cast<double>(start_id + static_cast<long long>(i)));
        opers[i] = oper_cell;
    }
    std::vector<std::pair<std::string, std::vector<Cell>>> cols;
    for (auto c : group_cols) {
        std::vector<Cell> keys(g.group_count());
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = work.at(g.first_row[i], c);
        cols.emplace_back(work.column(c).name, std::move(keys));
    }
    auto is_group = [&](const std::string& n) { return std::find(choice.group.begin(), choice.group.end(), n) != choice.group.end(); };
    auto add_sum = [&] {
        const auto sums = group_sum(work.column(*work.find(choice.sum)).cells, g);
        std::vector<Cell> cells(sums.size());
        for (std::size_t i = 0; i < sums.size(); ++i) cells[i] = Cell::number(sums[i]);
        cols.emplace_back(choice.sum, std::move(cells));
    };
    // A sum column that is also a group column counts as done and gets no sum figure. Example:
    // group [code], max [dos, mg, ddn] and sum mg give code, dos, mg (the sum), ddn. With max
    // [dos, ddn] instead, mg comes last.
    bool sum_done = is_group(choice.sum);
    for (const auto& name : choice.max) {
        if (is_group(name)) continue;
        if (name == choice.sum) {
            if (!sum_done) add_sum();
            sum_done = true;
            continue;
        }
        cols.emplace_back(name, group_max(work.column(*work.find(name)).cells, g));
    }
    if (!sum_done) add_sum();

    // The reserved names are checked before id and id_oper are inserted, so a clash throws before
    // anything is added.
    for (const auto& [name, cells] : cols)
        if (name == "id" || name == "id_oper")
            throw std::runtime_error("impossibile inserire la colonna '" + name + "': esiste già");
    res.add_column("id", std::move(ids));
    res.add_column("id_oper", std::move(opers));
    for (auto& [name, cells] : cols) res.add_column(name, std::move(cells));

    // Looked up in the grouped result, so drug_id must have been a group or max column. This stop
    // passes through group_dispensing unchanged.
    const auto drug_col = find_normalized_column(res, "drug_id");
    if (!drug_col)
        throw StopError(BoxTone::Error, "Errore Colonna",
                        "La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla nel Raggruppamento o nel Max.");

    std::vector<Cell> pdd_cells(res.row_count());
    std::vector<std::string> missing_drugs;
    std::unordered_set<std::string> missing_seen;
    for (std::size_t r = 0; r < res.row_count(); ++r) {
        // The drug text is trimmed for both uses: the lookup also lowercases it, while the missing
        // list keeps its case. An unmapped row keeps an empty pdd cell.
        const std::string drug = trim(text_form(res.at(r, *drug_col)));
        auto it = pdd.find(to_lower(drug));
        if (it != pdd.end()) {
            pdd_cells[r] = Cell::number(it->second);
        } else if (missing_seen.insert(drug).second) {
            missing_drugs.push_back(drug);
        }
    }
    // An existing column named exactly pdd is overwritten in place rather than added a second
    // time.
    if (auto old = res.find("pdd")) {
        res.column(*old).cells = std::move(pdd_cells);
    } else {
        res.add_column("pdd", std::move(pdd_cells));
    }
    GrouperResult out;
    if (!missing_seen.empty()) {
        std::string list;
        // Only the first five missing drugs are named in the message.
        for (std::size_t i = 0; i < missing_drugs.size() && i < 5; ++i) list += (i ? ", " : "") + missing_drugs[i];
        out.pdd_warning = Notice{BoxTone::Warning, "Attenzione Mappatura PDD",
                                 "Mancano i valori PDD per i seguenti Drug ID nel dizionario fornito:\n" + list +
                                     ". Verrà assegnato NaN (Not a Number)."};
    }

    // Code ascending, then the latest dispensing first; missing values last in both.
    std::vector<std::size_t> order(res.row_count());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto code_col = find_normalized_column(res, "code");
    const auto dos_col = find_normalized_column(res, "dos");
    std::vector<std::size_t> code_rank, dos_rank;
    if (code_col) code_rank = row_ranks(res.column(*code_col).cells);
    if (dos_col) dos_rank = row_ranks(res.column(*dos_col).cells);
    // Equals the rank row_ranks gives to missing dates, which is the count of distinct values.
    const std::size_t dos_missing = dos_col ? distinct_values(res.column(*dos_col).cells).size() : 0;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (code_col && code_rank[a] != code_rank[b]) return code_rank[a] < code_rank[b];
        if (dos_col && dos_rank[a] != dos_rank[b]) {
            // Dates sort descending here, so a missing date would otherwise come first; it is
            // placed after any present date explicitly. Example: dos ranks 0, 1 and missing 2 sort
            // as 1, 0, 2. Rows equal on both keys keep their group order through stable_sort.
            if (dos_rank[a] == dos_missing || dos_rank[b] == dos_missing) return dos_rank[b] == dos_missing;
            return dos_rank[a] > dos_rank[b];
        }
        return false;
    });
    Table sorted = res.take_rows(order);
    // The unsorted table is not read after take_rows and is emptied here.
    res = Table();

    Table kept;
    kept.share_strings(sorted);
    std::set<std::size_t> used;
    for (const auto& name : kOutput) {
        auto c = find_normalized_column(sorted, name);
        // A partial match can point two output names at one column. used keeps that column from
        // being taken twice, since its cells are moved out the first time.
        if (!c || !used.insert(*c).second) continue;
        kept.add_column(name, std::move(sorted.column(*c).cells));
    }
    // With no output column found, the row count is still kept.
    if (kept.column_count() == 0) kept.resize_rows(sorted.row_count());
    out.table = std::move(kept);
    return out;
}

}  // namespace

// The exact lookup is case-sensitive; only the fallback ignores case. Example: with no column
// named id, "id" would match drug_id if that column comes first.
std::optional<std::size_t> find_normalized_column(const Table& table, std::string_view name) {
    if (auto exact = table.find(name)) return exact;
    const std::string wanted = to_lower(name);
    for (std::size_t c = 0; c < table.column_count(); ++c)
        if (to_lower(table.column(c).name).find(wanted) != std::string::npos) return c;
    return std::nullopt;
}

// Exact names only, so a column named mg_tot is reported missing here even though the partial
// lookup would find it.
std::vector<std::string> missing_required_columns(const Table& table) {
    std::vector<std::string> out;
    for (const auto& n : kRequired)
        if (!table.find(n)) out.push_back(n);
    return out;
}

Notice required_columns_notice(const Table& table) {
    const auto missing = missing_required_columns(table);
    if (missing.empty()) return {BoxTone::Information, "Successo", "tutti i campi obbligatori regolarmente presenti"};
    std::string list;
    for (std::size_t i = 0; i < missing.size(); ++i) list += (i ? ", " : "") + missing[i];
    return {BoxTone::Warning, "Campi Mancanti",
            "CAMPI MANCANTI: " + list +
                "\n\nAssicurati che i nomi delle colonne seguano questo schema:\n- id trattamento -> code\n"
                "- data di erogazione -> dos\n- data di nascita -> ddn\n- sesso -> sex\n"
                "- identificativo farmaco -> drug_id\n- milligrammi erogati -> mg"};
}

std::optional<std::vector<std::string>> pdd_drugs(const Table& table) {
    const auto col = find_normalized_column(table, "drug_id");
    if (!col) return std::nullopt;
    std::set<std::string> texts;
    for (const auto& c : distinct_values(table.column(*col).cells)) texts.insert(text_form(c));
    return std::vector<std::string>(texts.begin(), texts.end());
}

void convert_date_like_columns(Table& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (!contains_any(to_lower(table.column(c).name), {"date", "data", "ddn"})) continue;
        for (auto& cell : table.column(c).cells) {
            if (cell.is_datetime() || cell.empty()) continue;
            // Only text cells are parsed, month first. A number or boolean in such a column
            // becomes missing, as does text that does not parse, while date-times and empty cells
            // are left as they are.
            const auto ms = cell.is_text() ? parse_date_text(cell.as_text(), DateOrder::MonthFirst) : std::nullopt;
            cell = ms ? Cell::datetime(*ms) : Cell();
        }
    }
}

// Checks run in this order and stop at the first failure: the three selections, the start id as an
// integer above zero, a non-blank trimmed id_oper, then the PDD entries. All of them run before
// any table work.
GrouperResult group_dispensing(const Table& df, const GrouperChoice& choice) {
    if (choice.group.empty() || choice.max.empty() || choice.sum.empty())
        throw attention("Seleziona i campi per raggruppamento, massimo e somma.");
    const auto start = parse_integer(choice.start_id);
    if (!start || *start <= 0) throw attention("L'ID Iniziale ('id') deve essere un numero intero positivo.");
    const std::string id_oper = trim(choice.id_oper);
    if (id_oper.empty()) throw attention("ID Operazione ('id_oper') non può essere vuoto.");
    const auto pdd = pdd_mapping(choice);
    try {
        return run_grouping(df, choice, *start, id_oper, pdd);
    } catch (const StopError&) {
        throw;
    } catch (const std::exception& e) {
        throw StopError(BoxTone::Error, "Errore di Elaborazione",
                        std::string("Si è verificato un errore durante l'aggregazione/trasformazione:\n") + e.what());
    }
}

std::string grouper_preview(const Table& table, std::size_t rows) {
    Table head = table.head(rows);
    for (std::size_t c = 0; c < head.column_count(); ++c) {
        // Whether a column holds dates is judged on the whole table, not just the shown rows. In
        // such a column a missing cell shows as empty text.
        if (!is_date_column(table.column(c).cells)) continue;
        for (auto& cell : head.column(c).cells)
            cell = cell.is_datetime() ? head.make_text(format_iso_date(cell.as_datetime())) : head.make_text("");
    }
    return text_table(head);
}

// Written with the default options of write_table_xlsx, unlike the styled consolidated sheet.
void write_grouper_xlsx(const std::string& path, const Table& table) {
    write_table_xlsx(path, "Sheet1", table);
}

}  // namespace corvane::prep
