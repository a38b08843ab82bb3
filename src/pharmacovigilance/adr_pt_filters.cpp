/*
 * Decides which rows of the expanded line listing pass the filters typed by the user.
 * filter_pt_rows normalises each typed field and drops those too short to act. It then checks
 * every row against the global, code, reaction and drug filters in turn, taking out hand-removed
 * rows last. An empty or dropped field puts no condition on the rows.
 */
#include "pharmacovigilance/adr_pt_filters.h"

#include "data/value_text.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_text.h"

namespace corvane {

namespace {

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

std::size_t skip_spaces(std::string_view s, std::size_t i) {
    while (i < s.size() && is_space(s[i])) ++i;
    return i;
}

// This is safe at the end of the text: substr clamps, so a short remainder simply fails to compare
// equal.
bool term_at(std::string_view s, std::size_t i, std::string_view term) { return s.substr(i, term.size()) == term; }

std::string lower_text(const Cell& c) { return to_lower(text_form(c)); }

}  // namespace

bool matches_drug_logic(std::string_view drug_text, std::string_view term, bool exclude_concomitant) {
    if (!is_valid_term(term)) return false;
    const std::string text = to_lower(drug_text);
    // Quick rejection first: with no occurrence at all, the marker scan below cannot succeed.
    if (!contains(text, term)) return false;
    if (!exclude_concomitant) return true;
    // Left to right, each occurrence with the marker standing right before it, if any; the
    // search goes on after the end of each occurrence found.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest(text);
        // At a marker, an occurrence right after it either decides the match ("(s)") or is skipped
        // whole ("(c)"). With term "aspirina", "(c) aspirina; (s) paracetamolo" skips the first
        // and finds no other, giving false. "(c) aspirina; aspirina" finds the second occurrence
        // below, giving true.
        if (term_at(rest, i, "(s)") || term_at(rest, i, "(c)")) {
            const std::size_t j = skip_spaces(rest, i + 3);
            if (term_at(rest, j, term)) {
                // rest[i + 1] is the marker letter; the three marker characters were already
                // matched, so the index is in range.
                if (rest[i + 1] == 's') return true;
                i = j + term.size();
                continue;
            }
        }
        // This catches an unmarked occurrence, possibly after blanks. It also finds a term inside
        // a longer name after "(c)", since the marker check above only looks right after the
        // marker.
        const std::size_t j = skip_spaces(rest, i);
        if (term_at(rest, j, term)) return true;
        ++i;
    }
    return false;
}

bool global_match(const Table& table, std::size_t row, std::string_view term, bool exclude_concomitant) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const Cell& cell = table.at(row, c);
        if (table.column(c).name == kPtDrug) {
            if (matches_drug_logic(text_form(cell), term, exclude_concomitant)) return true;
        } else if (contains(lower_text(cell), term)) {
            return true;
        }
    }
    return false;
}

std::vector<std::size_t> filter_pt_rows(const Table& table, const PtFilters& f) {
    auto valid = [](const std::string& field) {
        std::string t = search_text(field);
        return is_valid_term(t) ? t : std::string();
    };
    const std::string global = valid(f.global), rnf = valid(f.rnf), reaction = valid(f.reaction);
    std::vector<std::string> drugs;
    for (const auto* d : {&f.drug1, &f.drug2})
        if (std::string t = valid(*d); !t.empty()) drugs.push_back(std::move(t));
    const auto rnf_col = table.find(kPtRnf), reaction_col = table.find(kPtReaction), drug_col = table.find(kPtDrug);

    std::vector<std::size_t> out;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        if (!global.empty() && !global_match(table, r, global, f.exclude_concomitant)) continue;
        // A missing column fails any active filter on it, which drops every row.
        if (!rnf.empty() && !(rnf_col && contains(lower_text(table.at(r, *rnf_col)), rnf))) continue;
        if (!reaction.empty() && !(reaction_col && contains(lower_text(table.at(r, *reaction_col)), reaction))) continue;
        if (!drugs.empty()) {
            const std::string drug_text = drug_col ? text_form(table.at(r, *drug_col)) : std::string();
            bool any = false;
            // The drug fields are joined by OR: a row passes if either active drug term matches.
            for (const auto& d : drugs) any = any || matches_drug_logic(drug_text, d, f.exclude_concomitant);
            if (!any) continue;
        }
        // Hand-removed rows are row numbers of this table and are tested after all the text
        // filters.
        if (f.excluded_rows.count(r)) continue;
        out.push_back(r);
    }
    return out;
}

}  // namespace corvane
