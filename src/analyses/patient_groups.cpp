/*
 * Numbers the rows by patient in two passes. The first pass gives each non-empty code the index of
 * its first appearance, keyed by group_key so equal codes share one entry. The second sorts the
 * distinct cells with safe_sort and turns each first-seen index into a rank in that order. Rows
 * whose code is empty keep -1.
 */
#include "analyses/patient_groups.h"

#include <unordered_map>

#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane {

PatientGroups group_patients(const std::vector<Cell>& code_column) {
    PatientGroups g;
    std::unordered_map<std::string, std::int32_t> first_seen;
    std::vector<Cell> distinct;
    std::vector<std::int32_t> seen_index(code_column.size(), -1);
    for (std::size_t r = 0; r < code_column.size(); ++r) {
        const Cell& c = code_column[r];
        if (c.empty()) continue;
        // try_emplace keeps the first index: a later row with the same key reuses it and adds
        // nothing to `distinct`.
        auto [it, inserted] = first_seen.try_emplace(group_key(c), std::int32_t(distinct.size()));
        if (inserted) distinct.push_back(c);
        seen_index[r] = it->second;
    }
    g.codes = safe_sort(distinct);
    std::unordered_map<std::string, std::int32_t> rank;
    rank.reserve(g.codes.size());
    g.texts.reserve(g.codes.size());
    for (std::size_t i = 0; i < g.codes.size(); ++i) {
        rank.emplace(group_key(g.codes[i]), std::int32_t(i));
        g.texts.push_back(text_form(g.codes[i]));
    }
    std::vector<std::int32_t> seen_to_rank(distinct.size());
    // Example: codes first seen as 205, then 101, get first-seen indices 0 and 1; sorted, 101 has
    // rank 0, so seen_to_rank is {1, 0}.
    for (std::size_t i = 0; i < distinct.size(); ++i) seen_to_rank[i] = rank[group_key(distinct[i])];
    g.row_patient.resize(code_column.size(), -1);
    for (std::size_t r = 0; r < code_column.size(); ++r)
        if (seen_index[r] >= 0) g.row_patient[r] = seen_to_rank[std::size_t(seen_index[r])];
    return g;
}

}  // namespace corvane
