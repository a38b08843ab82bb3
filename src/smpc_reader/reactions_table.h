#pragma once
// The reactions table: the adverse-reaction tables printed in section 4.8, stacked and cleaned.
// It has no fixed schema: its columns are those of the printed tables, by position.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "smpc_reader/table_cells.h"

namespace corvane::smpc {

// A cell before cleaning: a text (maybe empty) or absent (merged with its neighbour, or past
// the right end of a narrower table).
using RawCell = std::optional<QString>;
using RawRow = std::vector<RawCell>;
using RawTable = std::vector<RawRow>;

struct ReactionsTable {
    QStringList columns;              // names may repeat
    std::vector<QStringList> rows;    // every row has columns.size() cells
};

RawTable to_raw(const std::vector<TableRow>& rows);

// A table worth keeping: at least two rows, and some cell that, lower-cased, holds
// "frequenza", "reazione", "avvers", "comune" or "patologie".
bool is_reaction_table(const RawTable& table);

// Tables stacked in order, matched by position: narrower ones get absent cells at their right.
// Rows whose cells are all absent are dropped.
RawTable stack_tables(const std::vector<RawTable>& tables);

// Index of the header row: the first row, or the second when more than half of the first
// row's cells are absent. Meaningful only with two or more rows.
std::size_t header_row_index(const RawTable& rows);

// A row is kept when its cells joined without separator and trimmed have at least three
// characters and are not digits only.
bool is_valid_row(const QStringList& cells);

// Builds the reactions table from the kept tables (page order, then the finder's order);
// nothing when there is none.
std::optional<ReactionsTable> build_reactions_table(const std::vector<RawTable>& kept);

}  // namespace corvane::smpc
