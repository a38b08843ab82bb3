/*
 * Turns the raw search fields into comparable states and compares each new state with the last
 * one. A refresh is scheduled only when the comparison finds a change (or, in the ranking tool,
 * when every field is empty). Each caller keeps its own `last` and passes it in by reference.
 */
#include "pharmacovigilance/search_refresh.h"

#include <algorithm>

#include "pharmacovigilance/adr_text.h"

namespace corvane {

AdrSearchState adr_search_state(std::string_view global, const std::array<std::string, 3>& terms) {
    AdrSearchState s;
    for (const auto& field : terms) {
        std::string t = search_text(field);
        // Terms under 4 characters are dropped, so typing the first three characters of a term
        // leaves the state unchanged.
        if (is_valid_term(t)) s.terms.push_back(std::move(t));
    }
    // Sorting makes moving the same term to another field count as no change.
    std::sort(s.terms.begin(), s.terms.end());
    s.global = search_text(global);
    return s;
}

bool adr_all_empty(std::string_view global, const std::array<std::string, 3>& terms) {
    if (!search_text(global).empty()) return false;
    return std::all_of(terms.begin(), terms.end(), [](const std::string& t) { return search_text(t).empty(); });
}

bool adr_edit_schedules(const AdrSearchState& now, bool all_empty, AdrSearchState& last) {
    // An all-empty edit schedules even when the state is unchanged, so clearing fields that were
    // already empty still refreshes.
    if (now == last && !all_empty) return false;
    last = now;
    return true;
}

PtSearchState pt_search_state(const std::array<std::string, 5>& fields, bool exclude_concomitant) {
    PtSearchState s;
    s.exclude_concomitant = exclude_concomitant;
    for (int i = 0; i < 5; ++i) {
        std::string t = search_text(fields[static_cast<std::size_t>(i)]);
        // Any trimmed text counts here, even one too short to be a term: "ab" clears all_empty but
        // adds no term.
        if (!t.empty()) s.all_empty = false;
        if (is_valid_term(t)) s.terms.emplace_back(i, std::move(t));
    }
    return s;
}

RefreshDecision pt_edit_decision(const PtSearchState& now, PtSearchState& last) {
    if (now == last) return RefreshDecision::Nothing;
    // Typing "ab" into a field after all were empty cancels the pending refresh but leaves `last`
    // all-empty.
    if (now.terms.empty() && !now.all_empty && last.all_empty) return RefreshDecision::CancelOnly;
    last = now;
    return RefreshDecision::Schedule;
}

}  // namespace corvane
