#pragma once
// When an edit of a search field schedules the delayed refresh of an ADR tool. Terms act from 4
// characters, so the first three characters typed into a term field change nothing.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

inline constexpr int kSearchRefreshDelayMs = 350;

// The ranking tool: the valid coloured terms (sorted, for the comparison only) and the global
// text, which acts from the first character.
struct AdrSearchState {
    std::vector<std::string> terms;
    std::string global;
    bool operator==(const AdrSearchState&) const = default;
};

AdrSearchState adr_search_state(std::string_view global, const std::array<std::string, 3>& terms);
bool adr_all_empty(std::string_view global, const std::array<std::string, 3>& terms);
// True when the edit schedules a refresh (the pending one being cancelled): the state changed,
// or every field is empty. `last` then becomes `now`.
bool adr_edit_schedules(const AdrSearchState& now, bool all_empty, AdrSearchState& last);

// The line-listing tool: the valid terms with their field positions (global, RNF, reaction,
// drug 1, drug 2), whether all five fields are empty, and the concomitant switch.
struct PtSearchState {
    std::vector<std::pair<int, std::string>> terms;
    bool all_empty = true;
    bool exclude_concomitant = false;
    bool operator==(const PtSearchState&) const = default;
};

PtSearchState pt_search_state(const std::array<std::string, 5>& fields, bool exclude_concomitant);

enum class RefreshDecision { Nothing, CancelOnly, Schedule };
// Same state: nothing. Otherwise the pending refresh is cancelled; a state without valid terms
// and not all empty, coming from an all-empty one, stops there and `last` stays; any other
// schedules a refresh and becomes `last`.
RefreshDecision pt_edit_decision(const PtSearchState& now, PtSearchState& last);

}  // namespace corvane
