#pragma once
// The three reaction filters of the reader: hits in the preview box's text, the count of
// matching table rows, the focused hit, and the rows the table view shows.
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "smpc_reader/reactions_table.h"

namespace corvane::smpc {

inline constexpr int kReactionFilters = 3;

// The label a filter shows when the window is built.
inline const char* const kInitialFilterLabel = "0/0";

// The query of a field: its text lower-cased and trimmed.
QString filter_query(const QString& field_text);

// Starts (character offsets) of the case-insensitive occurrences of `query` in `text`, each
// search beginning where the previous hit ended.
std::vector<qsizetype> find_hits(const QString& text, const QString& query);

// Rows of the whole table in which some cell, lower-cased, holds `query` literally; 0 without a table.
int count_matching_rows(const std::optional<ReactionsTable>& table, const QString& query);

struct FilterOutcome {
    QString query;
    std::vector<qsizetype> hits;  // empty for a query shorter than two characters
    qsizetype hit_length = 0;
    int rows = 0;
    QString label;  // "[{hits}T|{rows}R]", or "[0/0]" for a query shorter than two characters
};
FilterOutcome run_reaction_filter(const QString& box_text, const std::optional<ReactionsTable>& table,
                                  const QString& field_text);

struct FocusedHit {
    int index = -1;          // the new focus index
    qsizetype position = 0;  // where the hit starts in the box
    qsizetype length = 0;    // as long as the field's trimmed text
    QString label;           // "[{k}/{hits}T|{rows}R]"
};
// Moves the focus by `direction` hits, wrapping at both ends (the first press focuses the first
// hit); nothing when there is no hit.
std::optional<FocusedHit> navigate_match(const std::vector<qsizetype>& hits, int current_index, int direction,
                                         const QString& field_text, int rows);

// Indices of the rows the table view shows: every row when no field has text; otherwise the rows
// in which some cell holds one of the fields' queries (a single character is enough).
std::vector<std::size_t> visible_rows(const ReactionsTable& table, const std::array<QString, kReactionFilters>& fields);

}  // namespace corvane::smpc
