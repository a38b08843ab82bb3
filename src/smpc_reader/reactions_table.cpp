/*
 * Turns the tables found in section 4.8 into one ReactionsTable. Cells arrive as optional texts
 * through to_raw, and is_reaction_table tests a table's words. build_reactions_table stacks the
 * kept tables, pads narrow rows with absent cells, names the columns from the header row, and
 * keeps the cleaned data rows that pass is_valid_row.
 */
#include "smpc_reader/reactions_table.h"

#include <algorithm>

#include "smpc_reader/smpc_cleaning.h"

namespace corvane::smpc {

RawTable to_raw(const std::vector<TableRow>& rows) {
    RawTable out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        RawRow r;
        r.reserve(row.size());
        for (const auto& cell : row)
            r.push_back(cell ? RawCell(QString::fromStdString(*cell)) : std::nullopt);
        out.push_back(std::move(r));
    }
    return out;
}

bool is_reaction_table(const RawTable& table) {
    if (table.size() < 2) return false;
    static const char* const kWords[] = {"frequenza", "reazione", "avvers", "comune", "patologie"};
    for (const auto& row : table)
        for (const auto& cell : row) {
            // The first cell holding a keyword decides; absent cells are skipped.
            if (!cell) continue;
            QString low = cell->toLower();
            for (const char* w : kWords)
                if (low.contains(QLatin1String(w))) return true;
        }
    return false;
}

RawTable stack_tables(const std::vector<RawTable>& tables) {
    std::size_t width = 0;
    for (const auto& t : tables)
        for (const auto& row : t) width = std::max(width, row.size());
    RawTable out;
    for (const auto& t : tables)
        for (const auto& row : t) {
            if (std::none_of(row.begin(), row.end(), [](const RawCell& c) { return c.has_value(); })) continue;
            RawRow r = row;
            // width is the widest row of any table, so resize only appends absent cells.
            r.resize(width);
            out.push_back(std::move(r));
        }
    return out;
}

std::size_t header_row_index(const RawTable& rows) {
    if (rows.size() < 2) return 0;
    const RawRow& first = rows[0];
    auto absent = std::count_if(first.begin(), first.end(), [](const RawCell& c) { return !c.has_value(); });
    // Worked case: a first row of 5 cells with 3 absent gives 3 > 2.5, so the header is row 1;
    // with 2 absent it stays row 0. An empty first row gives 0 > 0, so row 0.
    return static_cast<double>(absent) > static_cast<double>(first.size()) / 2 ? 1 : 0;
}

bool is_valid_row(const QStringList& cells) {
    QString joined = cells.join(QString()).trimmed();
    // The length is counted in code points, so a character outside the basic plane counts once. "1
    // 2" passes both tests because the blank is no digit, while "123" is dropped.
    if (joined.toUcs4().size() < 3) return false;
    return !std::all_of(joined.begin(), joined.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<ReactionsTable> build_reactions_table(const std::vector<RawTable>& kept) {
    if (kept.empty()) return std::nullopt;
    RawTable rows = stack_tables(kept);
    // After stacking, all rows share one width, so the first row's size serves for every row; with
    // no rows the table gets no columns.
    std::size_t width = rows.empty() ? 0 : rows[0].size();
    ReactionsTable table;
    std::size_t first_data = 0;
    if (rows.size() > 1) {
        std::size_t h = header_row_index(rows);
        for (std::size_t i = 0; i < width; ++i) {
            const RawCell& cell = rows[h][i];
            QString name = cell ? QString(*cell).replace('\n', ' ').trimmed() : QString();
            // A blank or absent header cell is named by its position, for example "Colonna_2".
            table.columns.push_back(name.isEmpty() ? QString("Colonna_%1").arg(i) : name);
        }
        first_data = h + 1;
    } else {
        // A single row has no header: the columns are named "0", "1" and so on, and that row is
        // data.
        for (std::size_t i = 0; i < width; ++i) table.columns.push_back(QString::number(i));
    }
    for (std::size_t r = first_data; r < rows.size(); ++r) {
        QStringList cells;
        // Only the rows after the header are cleaned and tested; the header row gives names only.
        for (const RawCell& cell : rows[r]) cells.push_back(deep_clean(cell));
        if (is_valid_row(cells)) table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace corvane::smpc
