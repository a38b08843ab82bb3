#pragma once
// Validation and cleaning of the universal dataset when the dashboard loads it.
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

// Cleans `sex` in place (trimmed, uppercased, null-like tokens made missing) and returns the
// report items, in order: lowercase sex, sex and birth-date inconsistencies per code, duplicate
// dispensings, missing values. Never refuses the data.
std::vector<std::string> validate_and_clean(Table& table);

// The text of the "Report Validazione Dati" box for the given items.
std::string validation_report_text(const std::vector<std::string>& items);

}  // namespace corvane
