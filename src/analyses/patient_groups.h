#pragma once
// Rows grouped by patient code: the distinct non-empty codes in ascending natural order
// (safe_sort) and, for each row, the position of its code in that order. 101 and 101.0 are
// one patient; the number 101 and the text "101" are two.
#include <cstdint>
#include <string>
#include <vector>

#include "data/cell.h"

namespace corvane {

struct PatientGroups {
    std::vector<Cell> codes;         // ascending; cells of the table grouped
    std::vector<std::string> texts;  // their text forms
    std::vector<std::int32_t> row_patient;  // per row: index into codes, -1 for an empty code
    std::size_t size() const { return codes.size(); }
};

PatientGroups group_patients(const std::vector<Cell>& code_column);

}  // namespace corvane
