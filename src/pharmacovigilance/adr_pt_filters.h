#pragma once
// Filters of the expanded line listing: global, report code, reaction, two drugs (optionally
// ignoring concomitant drugs), and rows removed by hand. Each text filter acts from 4 characters.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace corvane {

// What the user typed, as typed.
struct PtFilters {
    std::string global, rnf, reaction, drug1, drug2;
    bool exclude_concomitant = false;
    std::set<std::size_t> excluded_rows;
};

// The drug rule: the term (already lower-cased) is part of the lower-cased drug text; with the
// switch on, at least one occurrence must not stand right after the marker "(c)" (blanks allowed
// between them). An occurrence inside a longer name after "(C)" counts as unmarked. A term
// shorter than 4 characters never matches.
bool matches_drug_logic(std::string_view drug_text, std::string_view term, bool exclude_concomitant);

// The global rule on one row: the term found in any column, in "farmaco" by the drug rule and
// elsewhere as part of the lower-cased text.
bool global_match(const Table& table, std::size_t row, std::string_view term, bool exclude_concomitant);

// The numbers of the rows that pass, in order.
std::vector<std::size_t> filter_pt_rows(const Table& table, const PtFilters& filters);

}  // namespace corvane
