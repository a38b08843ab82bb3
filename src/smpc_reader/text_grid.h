#pragma once
// A table written as plain text, for the preview box and for the AI assistant:
//
//   +------+-----+
//   | name | n   |
//   |------+-----|
//   | abc  |  12 |
//   +------+-----+
//
// Each column is as wide as its longest entry plus one space on each side; text is
// left-aligned, a column whose present cells are all numbers is right-aligned. A cell with line
// breaks spans several lines of its row; an absent cell is empty.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "smpc_reader/reactions_table.h"

namespace corvane::smpc {

QString text_grid(const QStringList& headers, const std::vector<std::vector<std::optional<QString>>>& rows);
QString text_grid(const ReactionsTable& table);

// What the preview box gets after the section text: two line breaks, a banner, an empty line
// and the reactions table as a grid.
QString reactions_grid_block(const ReactionsTable& table);

// The preview box's whole text: the cleaned section, then the grid block when there is a table.
QString preview_box_text(const QString& section_text, const std::optional<ReactionsTable>& table);

}  // namespace corvane::smpc
