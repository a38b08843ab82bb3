/*
 * Formats and searches a ReactionList for display: Italian frequency names, a substring search on
 * terms and organ classes, a one-line answer to a query, per-table confidence lines and a compact
 * text table. Every comparison goes through key, so case, whatever fold_text folds and runs of
 * blanks do not matter.
 */
#include "smpc_reader/reaction_search.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace corvane::smpc {

namespace {

QString key(const QString& text) { return fold_text(text).simplified(); }

// Shows only the first and last page, so pages {13, 14, 15} give "pag. 13-15". read_reaction_list
// sorts the pages, so these are the lowest and highest.
QString pages_text(const std::vector<int>& pages) {
    if (pages.empty()) return {};
    if (pages.size() == 1) return QStringLiteral("pag. %1").arg(pages.front());
    return QStringLiteral("pag. %1-%2").arg(pages.front()).arg(pages.back());
}

}  // namespace

QString frequency_name(const std::optional<Frequency>& f) {
    if (!f) return QStringLiteral("non indicata");
    switch (*f) {
        case Frequency::very_common: return QStringLiteral("molto comune");
        case Frequency::common: return QStringLiteral("comune");
        case Frequency::uncommon: return QStringLiteral("non comune");
        case Frequency::rare: return QStringLiteral("raro");
        case Frequency::very_rare: return QStringLiteral("molto raro");
        case Frequency::not_known: return QStringLiteral("non nota");
    }
    return QStringLiteral("non indicata");
}

// The enum's own value, or 6 when there is no frequency, so rows can be ordered by the frequency
// column.
int frequency_rank(const std::optional<Frequency>& f) { return f ? static_cast<int>(*f) : 6; }

std::vector<std::size_t> find_reactions(const std::vector<Reaction>& reactions, const QString& query) {
    const QString q = key(query);
    std::vector<std::size_t> out;
    // An empty key after folding matches every row.
    for (std::size_t i = 0; i < reactions.size(); ++i)
        if (q.isEmpty() || key(reactions[i].term).contains(q) || key(reactions[i].soc).contains(q)) out.push_back(i);
    return out;
}

QString search_summary(const ReactionList& list, const QString& query) {
    const QString q = query.simplified();
    if (list.reactions.empty())
        return list.problem ? *list.problem : QStringLiteral("Nessuna reazione avversa letta.");
    if (q.isEmpty())
        return QStringLiteral("%1 reazioni avverse in %2 %3")
            .arg(list.reactions.size())
            .arg(list.tables.size())
            .arg(list.tables.size() == 1 ? QStringLiteral("tabella") : QStringLiteral("tabelle"));
    // Only terms answer "is it listed?"; an organ class that matches lists its terms.
    std::vector<std::size_t> hits;
    // Terms are searched first. Only if no term holds the query does the search widen to organ
    // classes, so any hits found then come from organ class names.
    const QString k = key(q);
    for (std::size_t i = 0; i < list.reactions.size(); ++i)
        if (key(list.reactions[i].term).contains(k)) hits.push_back(i);
    if (hits.empty()) {
        const auto in_soc = find_reactions(list.reactions, q);
        if (!in_soc.empty())
            return QStringLiteral("«%1»: %2 reazioni elencate nella classe per sistemi e organi").arg(q).arg(in_soc.size());
        return QStringLiteral("«%1» non è elencata nelle tabelle del paragrafo 4.8").arg(q);
    }
    QStringList how;
    // Each distinct description of frequency and organ class appears once, in order of first hit:
    // hits "comune (X)", "comune (X)" and "raro (X)" give "comune (X); raro (X)".
    for (std::size_t i : hits) {
        const Reaction& r = list.reactions[i];
        QString part = frequency_name(r.frequency);
        if (!r.soc.isEmpty()) part += QStringLiteral(" (%1)").arg(r.soc);
        if (!how.contains(part)) how << part;
    }
    return QStringLiteral("«%1»: elencata %2 — %3")
        .arg(q, hits.size() == 1 ? QStringLiteral("1 volta") : QStringLiteral("%1 volte").arg(hits.size()), how.join("; "));
}

QString confidence_text(const ReactionList& list) {
    QStringList lines;
    for (const ReactionTable& t : list.tables)
        lines << QStringLiteral("Tabella %1 (%2): %3% delle celle lette senza incertezze")
                     .arg(t.table)
                     .arg(pages_text(t.pages))
                     .arg(static_cast<int>(std::lround(t.confidence * 100)));
    return lines.join('\n');
}

QString compact_reactions_table(const std::vector<Reaction>& reactions) {
    QStringList lines;
    QString last_key;
    for (const Reaction& r : reactions) {
        // The key joins organ class, frequency name and table with a separator. Only consecutive
        // reactions with equal keys share a line: "A | comune | x" followed by y of the same key
        // gives "A | comune | x; y", but a row with another key in between starts a new line.
        const QString k = r.soc + QChar(0x1F) + frequency_name(r.frequency) + QChar(0x1F) + QString::number(r.table);
        if (k == last_key) {
            lines.back() += QStringLiteral("; ") + r.term;
            continue;
        }
        last_key = k;
        lines << QStringLiteral("%1 | %2 | %3").arg(r.soc.isEmpty() ? QStringLiteral("-") : r.soc, frequency_name(r.frequency), r.term);
    }
    return lines.join('\n');
}

}  // namespace corvane::smpc
