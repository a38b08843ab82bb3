/*
 * Supplies the logic behind the reader's reaction filters. A field's text becomes a lower-cased,
 * trimmed query, which is searched case-insensitively in the preview text and literally in
 * lower-cased table cells. `run_reaction_filter` turns that into hit offsets, a row count and a
 * label; `navigate_match` moves the focus through those hits, and `visible_rows` picks the rows
 * the table shows.
 */
#include "smpc_reader/reaction_filters.h"

namespace corvane::smpc {

namespace {

// `query` must already be lower-case, since only the cell is lowered here.
bool row_holds(const QStringList& row, const QString& query) {
    for (const QString& cell : row)
        if (cell.toLower().contains(query)) return true;
    return false;
}

}  // namespace

QString filter_query(const QString& field_text) { return field_text.toLower().trimmed(); }

std::vector<qsizetype> find_hits(const QString& text, const QString& query) {
    std::vector<qsizetype> hits;
    if (query.isEmpty()) return hits;
    qsizetype from = 0;
    while (true) {
        qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0) break;
        hits.push_back(at);
        // The search resumes after the hit, so hits never overlap: "aa" in "aaa" is found only at
        // 0.
        from = at + query.size();
    }
    return hits;
}

int count_matching_rows(const std::optional<ReactionsTable>& table, const QString& query) {
    if (!table) return 0;
    int n = 0;
    for (const auto& row : table->rows)
        if (row_holds(row, query)) ++n;
    return n;
}

FilterOutcome run_reaction_filter(const QString& box_text, const std::optional<ReactionsTable>& table,
                                  const QString& field_text) {
    FilterOutcome out;
    out.query = filter_query(field_text);
    // Counted in code points, so a single character stored as a surrogate pair is still too short.
    if (out.query.toUcs4().size() < 2) {
        out.label = "[0/0]";
        return out;
    }
    out.hits = find_hits(box_text, out.query);
    // In UTF-16 units, the same units as the hit offsets.
    out.hit_length = out.query.size();
    out.rows = count_matching_rows(table, out.query);
    out.label = QString("[%1T|%2R]").arg(out.hits.size()).arg(out.rows);
    return out;
}

std::optional<FocusedHit> navigate_match(const std::vector<qsizetype>& hits, int current_index, int direction,
                                         const QString& field_text, int rows) {
    if (hits.empty()) return std::nullopt;
    const int n = static_cast<int>(hits.size());
    FocusedHit f;
    // Double modulo keeps a negative result in range: index 0, direction -1, three hits gives (-1
    // % 3 + 3) % 3 = 2; index -1, direction +1 gives 0.
    f.index = ((current_index + direction) % n + n) % n;
    f.position = hits[static_cast<std::size_t>(f.index)];
    f.length = field_text.trimmed().size();
    f.label = QString("[%1/%2T|%3R]").arg(f.index + 1).arg(n).arg(rows);
    return f;
}

std::vector<std::size_t> visible_rows(const ReactionsTable& table, const std::array<QString, kReactionFilters>& fields) {
    std::vector<QString> queries;
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty()) queries.push_back(filter_query(f));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // With no query every row is shown; otherwise one matching query is enough, and a
        // one-character query counts here, unlike in `run_reaction_filter`.
        bool show = queries.empty();
        for (const QString& q : queries)
            if (!show && row_holds(table.rows[i], q)) show = true;
        if (show) out.push_back(i);
    }
    return out;
}

}  // namespace corvane::smpc
