/*
 * Checks loaded tables and a proposed join before it is applied. validate_columns flags header
 * names that are digits only or contain "Unnamed:". validate_data_content reports empty cells and
 * mixed value kinds per column. check_join compares the distinct normalised keys of the two tables
 * and builds a preview that left-joins ten rows. column_index is the exact-name lookup that
 * throws, used both here and by the consolidation.
 */
#include "prep/join_check.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "data/table_group.h"
#include "data/table_join.h"
#include "data/value_text.h"
#include "prep/key_normalise.h"

namespace corvane::prep {

namespace {

// Requires at least one character, all ASCII digits; a header such as 2023 counts, while 2023a
// does not.
bool digits_only(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Reads every non-empty key cell as text, so the key column is expected to have passed through
// with_normalized_key. Duplicate keys collapse into one.
std::unordered_set<std::string> key_set(const Table& t, std::size_t key) {
    std::unordered_set<std::string> out;
    for (const auto& c : t.column(key).cells)
        if (!c.empty()) out.insert(std::string(c.as_text()));
    return out;
}

}  // namespace

// Throws std::runtime_error naming the column; callers wrap it into their own stops.
std::size_t column_index(const Table& t, const std::string& name) {
    auto c = t.find(name);
    if (!c) throw std::runtime_error("colonna non trovata: '" + name + "'");
    return *c;
}

std::optional<Notice> validate_columns(const Table& table, int table_num) {
    std::vector<std::string> bad;
    for (const auto& name : table.column_names())
        if (name.find("Unnamed:") != std::string::npos || digits_only(name)) bad.push_back(name);
    if (bad.empty()) return std::nullopt;
    std::string text = "⚠️ ATTENZIONE: Rilevate intestazioni di colonna non valide nella Tabella " +
                       std::to_string(table_num) + "!\n\nColonne sospette:\n";
    for (const auto& b : bad) text += "• " + b + "\n";
    text += "\nAssicurati che tutti i campi abbiano un nome chiaro in Excel evitando celle vuote o solo numeri "
            "nell'intestazione.";
    return Notice{BoxTone::Warning, "Intestazioni Invalide", text};
}

std::string value_kind_name(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Text: return "testo";
        case Cell::Kind::Number:
            // Finite whole numbers count as integers: 2.0 is "numero intero", while 2.5 and NaN
            // are "numero decimale".
            return std::isfinite(c.as_number()) && c.as_number() == std::floor(c.as_number()) ? "numero intero"
                                                                                               : "numero decimale";
        case Cell::Kind::DateTime: return "data";
        case Cell::Kind::Bool: return "booleano";
        case Cell::Kind::Empty: return "vuoto";
    }
    return "";
}

std::optional<Notice> validate_data_content(const Table& table, int table_num) {
    const std::string n = std::to_string(table_num);
    if (table.row_count() == 0)
        return Notice{BoxTone::Warning, "File Vuoto", "⚠️ La Tabella " + n + " sembra non contenere dati (0 righe)."};
    std::vector<std::string> findings;
    for (const auto& col : table.columns()) {
        // Kinds keep first-seen order. Integer and decimal numbers count as different kinds, so a
        // column holding 1 and 2.5 is reported as mixed.
        std::size_t empty = 0;
        std::vector<std::string> kinds;
        for (const auto& c : col.cells) {
            if (c.empty()) {
                ++empty;
                continue;
            }
            std::string k = value_kind_name(c);
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(std::move(k));
        }
        // The percentage is of all table rows, with one decimal: 3 empty cells in 8 rows give
        // 37.5%.
        if (empty)
            findings.push_back("• " + col.name + ": " + std::to_string(empty) + " celle vuote (" +
                               fixed(100.0 * static_cast<double>(empty) / static_cast<double>(table.row_count()), 1) +
                               "%)");
        if (kinds.size() > 1) {
            std::string list;
            for (std::size_t i = 0; i < kinds.size(); ++i) list += (i ? ", " : "") + kinds[i];
            findings.push_back("• " + col.name + ": Tipi misti rilevati (" + list + ")");
        }
    }
    if (findings.empty()) return std::nullopt;
    std::string text = "🔍 ANALISI INTEGRITÀ - TABELLA " + n + "\n\nRilevate potenziali criticità:\n";
    // At most 12 findings are shown; with 15 findings the text ends with "... e altri 3 avvisi".
    for (std::size_t i = 0; i < findings.size() && i < 12; ++i) text += findings[i] + "\n";
    if (findings.size() > 12) text += "... e altri " + std::to_string(findings.size() - 12) + " avvisi\n";
    text += "\nI tipi misti o molte celle vuote possono causare errori nei Join o nei calcoli.";
    return Notice{BoxTone::Information, "Analisi Dati T" + n, text};
}

// The input tables are not changed, because keys are normalised on copies. Key totals count
// distinct normalised keys while total_rows counts rows: keys A, A, B give total_t1 2 and
// total_rows_t1 3. matches counts the keys present in both tables.
JoinCheck check_join(const Table& t1, const Table& t2, const std::string& key1, const std::string& key2) {
    if (key1.empty() || key2.empty())
        throw StopError(BoxTone::Warning, "Attenzione", "Seleziona entrambe le chiavi per il join.");
    const std::size_t k1 = column_index(t1, key1), k2 = column_index(t2, key2);
    const Table n1 = with_normalized_key(t1, k1), n2 = with_normalized_key(t2, k2);
    JoinCheck out;
    out.columns_active = joined_column_names(n1, n2, k1, k2, kT2Suffix);
    const auto s1 = key_set(n1, k1), s2 = key_set(n2, k2);
    for (const auto& k : s1) {
        if (s2.count(k)) ++out.stats.matches;
        else out.only_t1.push_back(k);
    }
    for (const auto& k : s2)
        if (!s1.count(k)) out.only_t2.push_back(k);
    std::sort(out.only_t1.begin(), out.only_t1.end());
    std::sort(out.only_t2.begin(), out.only_t2.end());
    out.stats.only_t1 = out.only_t1.size();
    out.stats.only_t2 = out.only_t2.size();
    out.stats.total_rows_t1 = t1.row_count();
    out.stats.total_rows_t2 = t2.row_count();
    out.stats.total_t1 = s1.size();
    out.stats.total_t2 = s2.size();
    // The preview joins only the first ten normalised Table 1 rows, as a left join, against all of
    // Table 2.
    out.preview = join_tables(n1.head(10), n2, k1, k2, JoinKind::Left, kT2Suffix);
    return out;
}

Notice join_applied_notice(const KeyStats& s) {
    return {BoxTone::Information, "Join Applicato",
            "Le tabelle sono state collegate perfettamente!\n\n• Tabella 1: " + std::to_string(s.total_t1) +
                " chiavi univoche su " + std::to_string(s.total_rows_t1) + " righe\n• Tabella 2: " +
                std::to_string(s.total_t2) + " chiavi univoche su " + std::to_string(s.total_rows_t2) +
                " righe\n• Corrispondenze trovate: " + std::to_string(s.matches) + " (100%)"};
}

}  // namespace corvane::prep
