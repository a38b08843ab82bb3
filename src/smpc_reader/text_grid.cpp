/*
 * Draws tables as plain-text grids. text_grid first finds each column's width, the code-point
 * length of its longest line over the header and every cell, and whether all its present cells are
 * numbers; it then writes the border, the header lines, a rule, each row's lines and a closing
 * border. Cells beyond the header count are ignored and missing ones print empty. The
 * ReactionsTable overload converts rows for it, and the preview helpers add a banner in front.
 */
#include "smpc_reader/text_grid.h"

#include <algorithm>

#include "data/value_text.h"

namespace corvane::smpc {

namespace {

// Width counts code points, so a character outside the BMP counts as one.
qsizetype width_of(const QString& s) { return s.toUcs4().size(); }

QString pad(const QString& s, qsizetype width, bool right) {
    // width is the maximum over all lines of the column, so the fill length is never negative.
    QString fill(width - width_of(s), ' ');
    return right ? fill + s : s + fill;
}

// A cell counts as a number when parse_number yields a value for its UTF-8 text.
bool is_number(const QString& s) { return corvane::parse_number(s.toStdString()).has_value(); }

}  // namespace

QString text_grid(const QStringList& headers, const std::vector<std::vector<std::optional<QString>>>& rows) {
    const qsizetype cols = headers.size();
    std::vector<qsizetype> width(cols, 0);
    std::vector<bool> numeric(cols, false);
    for (qsizetype c = 0; c < cols; ++c) {
        for (const QString& part : headers[c].split('\n')) width[c] = std::max(width[c], width_of(part));
        bool any = false, all = true;
        for (const auto& row : rows) {
            // Absent and missing cells are skipped, so they never make a column non-numeric; a
            // column with no present cell stays left-aligned, and headers are not tested.
            if (c >= static_cast<qsizetype>(row.size()) || !row[c]) continue;
            any = true;
            all = all && is_number(*row[c]);
            for (const QString& part : row[c]->split('\n')) width[c] = std::max(width[c], width_of(part));
        }
        numeric[c] = any && all;
    }
    QString border = "+", rule = "|";
    for (qsizetype c = 0; c < cols; ++c) {
        border += QString(width[c] + 2, '-') + "+";
        // The rule differs from the border only at its two ends, which are "|".
        rule += QString(width[c] + 2, '-') + (c + 1 < cols ? "+" : "|");
    }
    auto lines_of = [&](const std::vector<QString>& cells) {
        std::vector<QStringList> parts;
        // Height starts at 1, so a row of empty cells still prints one line.
        qsizetype height = 1;
        for (const QString& cell : cells) {
            parts.push_back(cell.split('\n'));
            height = std::max(height, parts.back().size());
        }
        QString out;
        for (qsizetype l = 0; l < height; ++l) {
            out += "|";
            for (qsizetype c = 0; c < cols; ++c) {
                // A cell with fewer lines than the row's height is padded with blanks; header "n"
                // over "12" and "3" gives width 2, right-aligned as "| 12 |" and "|  3 |".
                QString piece = l < parts[c].size() ? parts[c][l] : QString();
                out += " " + pad(piece, width[c], numeric[c]) + " |";
            }
            out += "\n";
        }
        return out;
    };
    QString out = border + "\n";
    out += lines_of(std::vector<QString>(headers.begin(), headers.end()));
    out += rule + "\n";
    for (const auto& row : rows) {
        std::vector<QString> cells(cols);
        for (qsizetype c = 0; c < cols && c < static_cast<qsizetype>(row.size()); ++c)
            if (row[c]) cells[c] = *row[c];
        out += lines_of(cells);
    }
    out += border;
    return out;
}

QString text_grid(const ReactionsTable& table) {
    std::vector<std::vector<std::optional<QString>>> rows;
    rows.reserve(table.rows.size());
    for (const auto& r : table.rows) rows.emplace_back(r.begin(), r.end());
    return text_grid(table.columns, rows);
}

QString reactions_grid_block(const ReactionsTable& table) {
    const QString bar(60, QChar(0x2550));  // ═
    return "\n\n" + bar + "\n   TABELLA REAZIONI AVVERSE (Formato Testuale)\n" + bar + "\n\n" + text_grid(table);
}

QString preview_box_text(const QString& section_text, const std::optional<ReactionsTable>& table) {
    // Without a table the section text is returned unchanged.
    return table ? section_text + reactions_grid_block(*table) : section_text;
}

}  // namespace corvane::smpc
