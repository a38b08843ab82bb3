#pragma once
// The ADR ranking: the 15 most frequent reaction terms of a summary table, the terms of interest
// pulled in from below them between two omission marker rows, and the file's total row.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/table.h"
#include "pharmacovigilance/adr_row_style.h"

namespace corvane {

inline constexpr std::size_t kAdrTopRows = 15;
inline constexpr const char* kOmissis = "OMISSIS";
inline constexpr const char* kNotDisplayed = "ND";

// What the user typed, as typed: the global filter, the three coloured terms (term 1 to 3) and
// the reaction terms removed by hand (their displayed texts).
struct AdrSearch {
    std::string global;
    std::array<std::string, 3> terms;
    std::set<std::string> excluded;
};

struct AdrResult {
    Table rows;                                        // the rows shown, columns in file order
    std::map<std::size_t, AdrCategory> row_highlights;  // position -> term category
    std::vector<std::size_t> omissis;                   // positions of the marker rows
    std::optional<std::size_t> total;                   // position of the total row

    std::vector<std::string> columns() const { return rows.column_names(); }
    // One category a row: term categories win over the marker, which wins over the total.
    AdrCategory category(std::size_t pos) const;
};

// No column is named "Grand total" (blanks and letter case aside).
class AdrMissingRankColumn : public std::runtime_error {
public:
    AdrMissingRankColumn() : std::runtime_error("Colonna 'Grand total' non trovata nel file.") {}
};

// Builds the result rows. Throws AdrMissingRankColumn.
AdrResult build_adr_result(const Table& table, const AdrSearch& search);

// A column whose name holds "adr" in any letter case: wide and left-aligned in every view.
bool is_adr_text_column(const std::string& name);
std::optional<std::size_t> first_adr_text_column(const std::vector<std::string>& columns);

// How the table shows a value: blank for a missing or empty value, a number as a whole number
// (the fraction cut off), anything else as its text.
std::string adr_display_text(const Cell& c);

// The reaction term that a double click on the row at `pos` offers to remove: the displayed
// text of the first ADR-text column; none for a marker or total row, an empty text, or a table
// without such a column.
std::optional<std::string> removable_adr(const AdrResult& result, std::size_t pos);

}  // namespace corvane
