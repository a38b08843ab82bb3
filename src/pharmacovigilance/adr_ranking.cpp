/*
 * Builds the ranked view of an ADR summary table. build_adr_result ranks the data rows by their
 * "grand total" count and shows the top kAdrTopRows. The remaining rows sit between two omissis
 * marker rows, and only search hits from them appear there; the table's own total row goes last.
 * The result records, by shown position, which rows are highlighted, which are omissis markers and
 * which is the total, and AdrResult::category reads these back. removable_adr gives a shown row's
 * ADR text in the form build_adr_result compares with its exclusion set.
 */
#include "pharmacovigilance/adr_ranking.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "data/value_text.h"
#include "pharmacovigilance/adr_text.h"

namespace corvane {

namespace {

// Column names pass through search_text before the comparison, so callers must give the name
// already in that normalised form.
std::optional<std::size_t> column_named(const Table& t, std::string_view lower_name) {
    for (std::size_t c = 0; c < t.column_count(); ++c)
        if (search_text(t.column(c).name) == lower_name) return c;
    return std::nullopt;
}

// Ranking counts: numbers as they are, texts that read as numbers, everything else 0.
double rank_value(const Cell& c) {
    // A NaN count ranks as 0, which also keeps NaN out of the > comparison used by the sort.
    if (c.is_number()) return std::isnan(c.as_number()) ? 0.0 : c.as_number();
    if (c.is_text()) return parse_number(c.as_text()).value_or(0.0);
    if (c.is_bool()) return c.as_bool() ? 1.0 : 0.0;
    return 0.0;
}

struct ActiveTerm {
    std::string term;
    int index;
};

// The first active term, in field order, contained in the value's lower-cased text.
std::optional<int> term_index(const Cell& value, const std::vector<ActiveTerm>& terms) {
    if (value.empty() || terms.empty()) return std::nullopt;
    const std::string text = to_lower(text_form(value));
    for (const auto& t : terms)
        if (contains(text, t.term)) return t.index;
    return std::nullopt;
}

}  // namespace

AdrCategory AdrResult::category(std::size_t pos) const {
    // Highlights take precedence over the other categories; the total is the single position
    // stored in total.
    if (auto it = row_highlights.find(pos); it != row_highlights.end()) return it->second;
    if (std::find(omissis.begin(), omissis.end(), pos) != omissis.end()) return AdrCategory::Omissis;
    if (total && *total == pos) return AdrCategory::Total;
    return AdrCategory::Default;
}

bool is_adr_text_column(const std::string& name) { return contains(to_lower(name), "adr"); }

std::optional<std::size_t> first_adr_text_column(const std::vector<std::string>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (is_adr_text_column(columns[c])) return c;
    return std::nullopt;
}

std::string adr_display_text(const Cell& c) {
    if (c.is_number()) {
        const double v = c.as_number();
        if (std::isnan(v)) return {};
        // Finite numbers are cut toward zero, so 12.7 shows as "12" and -3.9 as "-3"; infinities
        // pass through unchanged.
        return number_text(std::isfinite(v) ? std::trunc(v) : v);
    }
    return text_form(c);
}

AdrResult build_adr_result(const Table& table, const AdrSearch& search) {
    const auto rank_col = column_named(table, "grand total");
    // The ranking column is required. The ADR column is optional; without it there is no total
    // row, no exclusion and no term highlighting.
    if (!rank_col) throw AdrMissingRankColumn();
    const auto adr_col = column_named(table, "adr (pt)");

    // The total row is set aside, as read; every row named so leaves the ranking.
    std::vector<std::size_t> data;
    std::optional<std::size_t> total_row;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        if (adr_col && search_text(text_form(table.at(r, *adr_col))) == "grand total") {
            // Only the first row reading "grand total" becomes the total; any later ones are
            // dropped from the result altogether.
            if (!total_row) total_row = r;
            continue;
        }
        data.push_back(r);
    }
    // Indexed by table row. Rows outside data keep 0 and are never read.
    std::vector<double> rank(table.row_count(), 0.0);
    for (std::size_t r : data) rank[r] = rank_value(table.at(r, *rank_col));
    // Highest first; equal counts keep their order in the file.
    std::stable_sort(data.begin(), data.end(), [&](std::size_t a, std::size_t b) { return rank[a] > rank[b]; });
    // When data has no more rows than kAdrTopRows, all of them are top rows and no omissis rows
    // are added.
    const std::size_t top_count = std::min(data.size(), kAdrTopRows);

    const std::string global = search_text(search.global);
    std::vector<ActiveTerm> terms;
    for (int i = 0; i < 3; ++i) {
        std::string t = search_text(search.terms[static_cast<std::size_t>(i)]);
        // Each term keeps its field index i, so a term typed in the third field maps to index 2
        // even when the first two fields are empty or too short.
        if (is_valid_term(t)) terms.push_back({std::move(t), i});
    }

    // The cells of a data row as shown: the ranking column converted to numbers.
    auto cell_of = [&](std::size_t r, std::size_t c) {
        // Both the shown value and the global search use the converted count, not the original
        // cell of the ranking column.
        return c == *rank_col ? Cell::number(rank[r]) : table.at(r, c);
    };
    auto passes_global = [&](std::size_t r) {
        if (global.empty()) return true;
        for (std::size_t c = 0; c < table.column_count(); ++c)
            if (contains(to_lower(text_form(cell_of(r, c))), global)) return true;
        return false;
    };
    auto excluded = [&](std::size_t r) {
        // The comparison uses adr_display_text, the same form removable_adr returns, so a removed
        // value matches exactly.
        return adr_col && search.excluded.count(adr_display_text(table.at(r, *adr_col))) > 0;
    };

    AdrResult out;
    out.rows.share_strings(table);
    std::vector<std::vector<Cell>> cols(table.column_count());
    std::size_t shown = 0;
    auto add_data_row = [&](std::size_t r) {
        for (std::size_t c = 0; c < cols.size(); ++c) cols[c].push_back(cell_of(r, c));
        return shown++;
    };
    auto add_marker_row = [&] {
        // Without an ADR column, the omissis text goes into column 0.
        const std::size_t marker_col = adr_col.value_or(0);
        for (std::size_t c = 0; c < cols.size(); ++c)
            cols[c].push_back(out.rows.make_text(c == marker_col ? kOmissis : kNotDisplayed));
        out.omissis.push_back(shown++);
    };

    for (std::size_t i = 0; i < top_count; ++i) {
        const std::size_t r = data[i];
        if (!passes_global(r) || excluded(r)) continue;
        const std::size_t pos = add_data_row(r);
        if (adr_col)
            if (auto t = term_index(table.at(r, *adr_col), terms)) out.row_highlights[pos] = top_category(*t);
    }
    const bool has_tail = data.size() > top_count;
    if (has_tail) add_marker_row();
    // Tail rows appear only as search hits. With active terms and an ADR column, they are the rows
    // whose ADR text contains a term. With only the global search, they are every row passing it.
    // With neither, none appear, leaving the two omissis rows adjacent.
    for (std::size_t i = top_count; i < data.size(); ++i) {
        const std::size_t r = data[i];
        if (!passes_global(r) || excluded(r)) continue;
        if (!terms.empty() && adr_col) {
            if (auto t = term_index(table.at(r, *adr_col), terms)) out.row_highlights[add_data_row(r)] = other_category(*t);
        } else if (!global.empty() && terms.empty()) {
            add_data_row(r);
        }
    }
    if (has_tail) add_marker_row();
    if (total_row) {
        // The total row is copied as read, so its count is not converted by cell_of.
        for (std::size_t c = 0; c < cols.size(); ++c) cols[c].push_back(table.at(*total_row, c));
        out.total = shown++;
    }
    for (std::size_t c = 0; c < cols.size(); ++c) out.rows.add_column(table.column(c).name, std::move(cols[c]));
    // With no columns, nothing carries the row count, so it is set directly.
    if (cols.empty()) out.rows.resize_rows(shown);
    return out;
}

std::optional<std::string> removable_adr(const AdrResult& result, std::size_t pos) {
    // Any shown position may be asked for; out-of-range positions, omissis rows, the total and
    // empty ADR texts give nothing to remove.
    if (pos >= result.rows.row_count()) return std::nullopt;
    // The column is looked up among the result's columns as the first whose name contains "adr" in
    // any letter case.
    const auto col = first_adr_text_column(result.columns());
    if (!col) return std::nullopt;
    std::string text = adr_display_text(result.rows.at(pos, *col));
    if (text.empty() || text == kOmissis || search_text(text) == "grand total") return std::nullopt;
    return text;
}

}  // namespace corvane
