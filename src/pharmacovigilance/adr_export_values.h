#pragma once
// What the ADR ranking exports write for each cell and row.
#include <string>

#include "data/cell.h"
#include "pharmacovigilance/adr_ranking.h"

namespace corvane {

// An exported value: a whole number or a text.
struct AdrExportValue {
    bool is_number = false;
    double number = 0;
    std::string text;

    // The value as the PDF and HTML exports write it ("12", "OMISSIS").
    std::string str() const;
    bool operator==(const AdrExportValue&) const = default;
};

// A missing value, an empty text or "nan" in any letter case gives 0; a value that reads as a
// number gives its whole part (12.7 gives 12); any other text stays as it is ("OMISSIS",
// "Grand Total", "ND" among them). Empty cells are thus blank on screen and 0 in the exports.
AdrExportValue format_val(const Cell& value);

// The export style of the row at a position.
AdrRowStyle get_row_style(const AdrResult& result, std::size_t pos);

}  // namespace corvane
