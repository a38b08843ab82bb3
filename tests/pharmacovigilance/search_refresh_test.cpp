#include <gtest/gtest.h>

#include "pharmacovigilance/search_refresh.h"

using namespace corvane;

TEST(SearchRefresh, RankingToolSchedulesOnlyWhenTheStateChanges) {
    // Each step: the four fields after an edit, and whether that edit schedules a refresh.
    struct Step {
        std::string global;
        std::array<std::string, 3> terms;
        bool schedules;
    };
    const std::vector<Step> steps = {
        {"", {"n", "", ""}, false},
        {"", {"na", "", ""}, false},
        {"", {"nau", "", ""}, false},        // three characters: no refresh
        {"", {"naus", "", ""}, true},
        {"", {"naus ", "", ""}, false},      // the same term once trimmed
        {"", {"NAUS", "", ""}, false},       // and lower-cased
        {"", {"naus", "orti", ""}, true},
        {"", {"orti", "naus", ""}, false},   // terms compare sorted
        {"c", {"orti", "naus", ""}, true},   // the global filter acts from one character
        {"ce", {"orti", "naus", ""}, true},
        {"ce", {"orti", "nau", ""}, true},   // a term falling under 4 characters changes the state
        {"", {"", "", ""}, true},
        {"", {"", "", ""}, true},            // all empty always refreshes
        {"", {"ab", "", ""}, false},
    };
    AdrSearchState last;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        EXPECT_EQ(adr_edit_schedules(adr_search_state(s.global, s.terms), adr_all_empty(s.global, s.terms), last),
                  s.schedules)
            << "step " << i;
    }
}

TEST(SearchRefresh, LineListingToolCancelsSchedulesOrIgnores) {
    struct Step {
        std::array<std::string, 5> fields;  // global, RNF, reaction, drug 1, drug 2
        bool exclude_concomitant;
        RefreshDecision decision;
    };
    using D = RefreshDecision;
    const std::vector<Step> steps = {
        {{"", "", "", "", ""}, false, D::Nothing},          // the initial state
        {{"", "", "", "a", ""}, false, D::CancelOnly},      // first characters into empty fields
        {{"", "", "", "amo", ""}, false, D::CancelOnly},
        {{"", "", "", "amox", ""}, false, D::Schedule},
        {{"", "", "", " AMOX", ""}, false, D::Nothing},
        {{"", "", "", "amox", ""}, true, D::Schedule},      // the switch is part of the state
        {{"amox", "", "", "", ""}, true, D::Schedule},      // the same term in another field
        {{"amo", "", "", "", ""}, true, D::Schedule},       // under 4 characters, coming from a term
        {{"am", "", "", "", ""}, true, D::Nothing},
        {{"", "", "", "", ""}, true, D::Schedule},
        {{"", "", "", "", ""}, false, D::Schedule},         // the switch alone, fields empty
        {{"", "12", "", "", ""}, false, D::CancelOnly},
    };
    PtSearchState last;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        EXPECT_EQ(pt_edit_decision(pt_search_state(s.fields, s.exclude_concomitant), last), s.decision) << "step " << i;
    }
}
