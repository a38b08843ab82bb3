/*
 * Builds the dashboard's texts from a loaded table. Columns are found by name: by prefix for value
 * lists and the code column, by lowercased exact name for single delivery and dates, and by exact
 * name for the per-drug preview. Values count as the same when their group_key matches, and
 * percentages are formatted with fixed(). A missing column gives "N/D" or an empty optional. Two
 * preview tables reuse the source's strings and are rendered by text_table.
 */
#include "dataset/dashboard_figures.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "data/dates.h"
#include "data/text_table.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane {

StatisticsLabels EmptyStatisticsLabels::make() {
    return StatisticsLabels{"Hospital: N/D", "Drug ID: N/D", "PDD: N/D", "Single Delivery (yes): N/D",
                            "Trattamenti Unici (Code): N/D", "Record Totali: N/D"};
}

std::string EmptyStatisticsLabels::short_treatments(int threshold) {
    return "Trattamenti Brevi (<" + std::to_string(threshold) + "): N/D";
}

DateLabels initial_date_labels() {
    return DateLabels{"Min dminT: N/D", "Max dmaxT: N/D", "Max + GCiclo: N/D", "Diff: N/D"};
}

namespace {

// Keeps the first cell of each group_key in input order and skips empty cells: [3, empty, 3, 5]
// gives [3, 5].
std::vector<Cell> distinct_values(const std::vector<Cell>& cells) {
    std::vector<Cell> out;
    std::unordered_set<std::string> seen;
    for (const auto& c : cells)
        if (!c.empty() && seen.insert(group_key(c)).second) out.push_back(c);
    return out;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i];
    }
    return out;
}

}  // namespace

std::string value_list(const Table& t, const std::string& name) {
    const auto col = find_column_by_prefix(t, name);
    if (!col) return "N/D";
    std::vector<std::string> texts;
    // Values are sorted by safe_sort before they become text, so cells B, A, B give "A, B".
    for (const auto& c : safe_sort(distinct_values(t.column(*col).cells))) texts.push_back(text_form(c));
    return join(texts);
}

std::optional<std::size_t> dashboard_code_column(const Table& t) { return find_column_by_prefix(t, "code"); }

std::optional<std::size_t> distinct_codes(const Table& t) {
    const auto col = dashboard_code_column(t);
    if (!col) return std::nullopt;
    return distinct_values(t.column(*col).cells).size();
}

std::string single_delivery_count(const Table& t) {
    std::optional<std::size_t> col;
    // The first column whose lowercased name is exactly "single delivery" or "single_delivery" is
    // used.
    for (std::size_t i = 0; i < t.column_count() && !col; ++i) {
        const std::string n = to_lower(t.column(i).name);
        if (n == "single delivery" || n == "single_delivery") col = i;
    }
    if (!col) return "N/D";
    // Only a text can read "yes"; each distinct text is looked at once.
    std::size_t count = 0;
    // Keyed by the text's storage address, so cells sharing one string are trimmed and lowercased
    // once. " YES " counts; a cell that is not text never does.
    std::unordered_map<const std::string*, bool> is_yes;
    for (const auto& c : t.column(*col).cells) {
        if (!c.is_text()) continue;
        auto [it, inserted] = is_yes.try_emplace(c.text_ptr(), false);
        if (inserted) it->second = to_lower(trim_view(c.as_text())) == "yes";
        if (it->second) ++count;
    }
    const auto codes = distinct_codes(t);
    // The share is taken over distinct codes, not rows: 3 yes among 12 codes gives "3 (25.0%)".
    // Without codes it is the bare count.
    if (codes && *codes > 0)
        return std::to_string(count) + " (" + fixed(static_cast<double>(count) / static_cast<double>(*codes) * 100.0, 1) + "%)";
    return std::to_string(count);
}

StatisticsLabels statistics_labels(const Table& t, const std::vector<std::string>& drug_ids) {
    StatisticsLabels s;
    s.hospitals = "Hospital: " + value_list(t, "hospital");
    s.drugs = "Drug ID: " + (drug_ids.empty() ? std::string("N/D") : join(drug_ids));
    s.pdds = "PDD: " + value_list(t, "pdd");
    s.single_delivery = "Single Delivery (yes): " + single_delivery_count(t);
    const auto code = dashboard_code_column(t);
    const auto codes = distinct_codes(t);
    s.unique_codes = "Trattamenti Unici (Code): " + (codes ? std::to_string(*codes) : std::string("N/D"));
    std::size_t records = t.row_count();
    // With a code column, only rows whose code is not blank count; without one, every row counts.
    if (code) {
        records = 0;
        for (const auto& c : t.column(*code).cells)
            if (!blank_cell(c)) ++records;
    }
    s.total_records = "Record Totali: " + std::to_string(records);
    return s;
}

std::optional<DateLabels> date_statistics(const Table& t, int cycle_days) {
    if (t.row_count() == 0) return std::nullopt;
    std::optional<std::size_t> col;
    for (std::size_t i = 0; i < t.column_count(); ++i) {
        const std::string n = to_lower(t.column(i).name);
        // "dos" wins wherever it stands. Otherwise the first of dmint, dmaxt or data is used, so
        // columns data, dos pick dos.
        if (n == "dos") {
            col = i;
            break;
        }
        if (!col && (n == "dmint" || n == "dmaxt" || n == "data")) col = i;
    }
    if (!col) return std::nullopt;
    std::optional<std::int64_t> lo, hi;
    for (const auto& c : t.column(*col).cells) {
        // Texts are read month first; cells that give no date are skipped.
        const auto ms = cell_to_datetime(c, DateOrder::MonthFirst);
        if (!ms) continue;
        if (!lo || *ms < *lo) lo = ms;
        if (!hi || *ms > *hi) hi = ms;
    }
    if (!lo) return std::nullopt;
    const std::int64_t proj = add_days(*hi, cycle_days);
    // Whole days of the span, the time of day dropped by rounding down.
    const std::int64_t days = whole_days_between(*lo, proj);
    // Average month and year lengths are used: 1461 days give 1461 / 365.25 = 4 years.
    const double months = static_cast<double>(days) / 30.44;
    const double years = static_cast<double>(days) / 365.25;
    return DateLabels{"Min dminT: " + format_dd_mm_yyyy(*lo), "Max dmaxT: " + format_dd_mm_yyyy(*hi),
                      "Max dmaxT + GCiclo: " + format_dd_mm_yyyy(proj),
                      "Diff: " + fixed(months, 1) + " mesi (" + fixed(years, 2) + " anni)"};
}

std::optional<std::string> short_treatments_label(const Table& t, int threshold) {
    if (t.row_count() == 0) return std::nullopt;
    const auto col = dashboard_code_column(t);
    if (!col) return std::nullopt;
    std::unordered_map<std::string, std::size_t> rows_per_code;
    // Rows are counted per non-empty code. With threshold 3, codes A once and B five times give S
    // = 1 of U = 2, shown as 50.0%.
    for (const auto& c : t.column(*col).cells)
        if (!c.empty()) ++rows_per_code[group_key(c)];
    const std::size_t U = rows_per_code.size();
    std::size_t S = 0;
    for (const auto& [code, n] : rows_per_code)
        if (n < static_cast<std::size_t>(threshold)) ++S;
    std::string label = "Trattamenti Brevi (<" + std::to_string(threshold) + "): " + std::to_string(S);
    if (U > 0) label += " (" + fixed(static_cast<double>(S) / static_cast<double>(U) * 100.0, 1) + "%)";
    return label;
}

Table per_drug_preview(const Table& t) {
    std::vector<std::size_t> cols;
    for (std::size_t i = 0; i < t.column_count(); ++i) {
        const auto& n = t.column(i).name;
        // Names are matched exactly and case-sensitively, and columns keep their table order.
        if (n == "hospital" || n == "drug_id" || n == "pdd") cols.push_back(i);
    }
    const auto drug = t.find("drug_id");
    std::vector<std::size_t> rows;
    // With drug_id, the first row of each distinct drug is kept, in table order. Without it, the
    // first ten rows are kept, and every column when none of the three names exist.
    if (drug) {
        std::unordered_set<std::string> seen;
        for (std::size_t r = 0; r < t.row_count(); ++r)
            if (seen.insert(group_key(t.at(r, *drug))).second) rows.push_back(r);
    } else {
        for (std::size_t r = 0; r < t.row_count() && r < 10; ++r) rows.push_back(r);
        if (cols.empty())
            for (std::size_t i = 0; i < t.column_count(); ++i) cols.push_back(i);
    }
    Table out;
    // out takes t's string storage before cells from t are copied into it.
    out.share_strings(t);
    for (auto c : cols) {
        std::vector<Cell> cells;
        cells.reserve(rows.size());
        for (auto r : rows) {
            const Cell& v = t.at(r, c);
            // Drug IDs show through clean_id; a missing one stays missing.
            if (drug && c == *drug && !v.empty()) cells.push_back(out.make_text(clean_id(v)));
            else cells.push_back(v);
        }
        out.add_column(t.column(c).name, std::move(cells));
    }
    return out;
}

std::string per_drug_preview_text(const Table& t) { return text_table(per_drug_preview(t)); }

std::string processed_preview_text(const Table& t) {
    Table head = t.head(3);
    Table out;
    out.share_strings(head);
    // At most the first 3 rows and 14 columns are shown.
    for (std::size_t c = 0; c < head.column_count() && c < 14; ++c) out.add_column(head.column(c).name, head.column(c).cells);
    if (out.column_count() == 0) out.resize_rows(0);
    return text_table(out);
}

}  // namespace corvane
