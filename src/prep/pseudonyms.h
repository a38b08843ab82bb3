#pragma once
// Pseudonymisation of the treatment codes: each distinct code, in order of first appearance,
// becomes "X{n}Y" with n = start + its position from 0. Codes are told apart as clean_id tells
// them apart (the number 1001 and the text "1001" are one code). Only the column named exactly
// `code` changes; missing codes stay missing.
#include <optional>
#include <string>
#include <string_view>

#include "data/table.h"
#include "prep/prep_error.h"

namespace corvane::prep {

struct PseudoResult {
    Table table;       // the input with `code` replaced
    Table dictionary;  // code_originale, code_trasformato
};

// The starting number as typed (zero and negative accepted), or the "Errore" stop.
long long parse_pseudo_start(std::string_view text);
// The "Attenzione" stop when the table has no column named exactly `code`.
std::size_t require_code_column(const Table& table);
// Stops as require_code_column does.
PseudoResult pseudonymise(const Table& table, long long start);

// Sheets "Dati" and, when there is a dictionary, "Dizionario_code"; names in row 1.
void write_pseudo_xlsx(const std::string& path, const Table& data, const Table* dictionary);

}  // namespace corvane::prep
