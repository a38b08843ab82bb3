/*
 * Turns spreadsheet headers into comparable names, sorts cell lists without ever comparing a
 * number with a text, and extracts the distinct drug IDs of a table. drug_id_list ties the parts
 * together: find_drug_column matches normalised headers against the synonyms, group_key skips
 * repeated raw values, clean_id turns each remaining value into an ID, and the string safe_sort
 * orders the result. safe_sort_order picks one comparison for the whole list through
 * safe_sort_mixed, so one cell of another kind switches every item to its text form.
 */
#include "dataset/dataset_rules.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <unordered_set>

#include "data/value_text.h"

namespace corvane {

std::string normalize_column_name(std::string_view header) {
    // Lowercasing is done before the scan, so every letter kept below is already lowercase.
    const QString lower = QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())).toLower();
    QString out;
    out.reserve(lower.size());
    bool last_underscore = false;
    // Walk by code point so that letters outside the basic plane count as letters too.
    for (const char32_t cp : lower.toUcs4()) {
        // An underscore is treated like punctuation so it joins the same collapsing run: "a - b"
        // gives a, then one underscore for the space, the dash and the second space skipped, then
        // b, so "a_b", the same as "a__b".
        const bool keep = cp == U'_' ? false : QChar::isLetterOrNumber(cp);
        if (keep) {
            out.append(QString::fromUcs4(&cp, 1));
            last_underscore = false;
        } else if (!last_underscore) {
            out.append(QLatin1Char('_'));
            last_underscore = true;
        }
    }
    while (out.startsWith(QLatin1Char('_'))) out.remove(0, 1);
    while (out.endsWith(QLatin1Char('_'))) out.chop(1);
    return out.toStdString();
}

Table& normalize_columns(Table& table) {
    // Renames in place; two headers that normalise alike end with the same name.
    for (std::size_t i = 0; i < table.column_count(); ++i)
        table.rename(i, normalize_column_name(table.column(i).name));
    return table;
}

namespace {

enum class SortClass { Number, Text, Date, Empty };

SortClass sort_class(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Number:
        // A boolean sorts with the numbers as 1 or 0, the same mapping numeric and group_key use.
        case Cell::Kind::Bool: return SortClass::Number;
        case Cell::Kind::Text: return SortClass::Text;
        case Cell::Kind::DateTime: return SortClass::Date;
        case Cell::Kind::Empty: return SortClass::Empty;
    }
    // Reached only for a kind value outside the listed enumerators.
    return SortClass::Empty;
}

double numeric(const Cell& c) { return c.is_bool() ? (c.as_bool() ? 1.0 : 0.0) : c.as_number(); }

}  // namespace

bool safe_sort_mixed(const std::vector<Cell>& items) {
    // An empty list counts as not mixed.
    if (items.empty()) return false;
    const SortClass first = sort_class(items.front());
    // Empty cells are a class of their own, so a list of numbers with one blank cell is mixed and
    // sorted by text form.
    return std::any_of(items.begin(), items.end(), [&](const Cell& c) { return sort_class(c) != first; });
}

std::vector<std::size_t> safe_sort_order(const std::vector<Cell>& items) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (items.empty()) return order;
    if (safe_sort_mixed(items)) {
        std::vector<std::string> keys;
        keys.reserve(items.size());
        for (const auto& c : items) keys.push_back(text_form(c));
        // Text forms compare byte by byte, so once the list is mixed "10" sorts before "9".
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        return order;
    }
    switch (sort_class(items.front())) {
        case SortClass::Number:
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return numeric(items[a]) < numeric(items[b]); });
            break;
        case SortClass::Text:
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return items[a].as_text() < items[b].as_text(); });
            break;
        case SortClass::Date:
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return items[a].as_datetime() < items[b].as_datetime();
            });
            break;
        // Every item is empty: the identity order is returned.
        case SortClass::Empty: break;
    }
    return order;
}

std::vector<Cell> safe_sort(std::vector<Cell> items) {
    std::vector<Cell> sorted;
    sorted.reserve(items.size());
    // The items are copied into the new vector in the order the index list gives.
    for (std::size_t i : safe_sort_order(items)) sorted.push_back(items[i]);
    return sorted;
}

std::vector<std::string> safe_sort(std::vector<std::string> items) {
    std::stable_sort(items.begin(), items.end());
    return items;
}

std::string clean_id(const Cell& value) {
    std::optional<double> n;
    switch (value.kind()) {
        case Cell::Kind::Empty: return {};
        case Cell::Kind::Number: n = value.as_number(); break;
        case Cell::Kind::Bool: n = value.as_bool() ? 1.0 : 0.0; break;
        // A text that parse_number reads is handled like a number; otherwise n stays empty and the
        // trimmed text form is used.
        case Cell::Kind::Text: n = parse_number(value.as_text()); break;
        case Cell::Kind::DateTime: break;
    }
    if (n) {
        // NaN counts as a missing ID; an infinite value falls through to the text form.
        if (std::isnan(*n)) return {};
        // Example: 101.9 truncates to 101, -3.7 to -3, and true gives 1, each written by
        // number_text.
        if (std::isfinite(*n)) return number_text(std::trunc(*n));
    }
    return trim(text_form(value));
}

std::optional<std::size_t> find_drug_column(const Table& table) {
    static const std::unordered_set<std::string> kSynonyms = {"drug_id", "drug", "farmaco", "id_farmaco",
                                                              "atc", "molecola", "farmaco_id"};
    for (std::size_t i = 0; i < table.column_count(); ++i)
        if (kSynonyms.count(normalize_column_name(table.column(i).name))) return i;
    return std::nullopt;
}

std::vector<std::string> drug_id_list(const Table& table) {
    const auto col = find_drug_column(table);
    if (!col) return {};
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen_values, seen_ids;
    for (const auto& c : table.column(*col).cells) {
        // A value seen before gives the same ID again: it is cleaned once.
        if (blank_cell(c) || !seen_values.insert(group_key(c)).second) continue;
        std::string id = clean_id(c);
        if (seen_ids.insert(id).second) ids.push_back(std::move(id));
    }
    return safe_sort(std::move(ids));
}

std::optional<std::size_t> find_column_by_prefix(const Table& table, std::string_view prefix) {
    for (std::size_t i = 0; i < table.column_count(); ++i) {
        const std::string name = to_lower(table.column(i).name);
        // rfind at position 0 is a starts-with test; only the column name is lowercased, so a
        // prefix with capitals never matches.
        if (name.rfind(prefix, 0) == 0) return i;
    }
    return std::nullopt;
}

std::string group_key(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Empty: return "e";
        case Cell::Kind::Number:
        case Cell::Kind::Bool: {
            // The bits of the value: fast, and 101 and 101.0 are the same double anyway. A
            // boolean groups with the number 1 or 0, as in the spreadsheet.
            double v = c.is_bool() ? (c.as_bool() ? 1.0 : 0.0) : c.as_number();
            // -0.0 == 0 is true, so the assignment stores +0 and both zeros get identical bytes.
            if (v == 0) v = 0;  // -0 and 0 are one value
            // One tag byte 'n' followed by the raw bytes of the double; the key can hold zero
            // bytes.
            std::string key(1 + sizeof v, 'n');
            std::memcpy(key.data() + 1, &v, sizeof v);
            return key;
        }
        // The one-letter tag keeps kinds apart: the number 101 and the text "101" never share a
        // key.
        case Cell::Kind::Text: return "t" + std::string(c.as_text());
        case Cell::Kind::DateTime: return "d" + std::to_string(c.as_datetime());
    }
    return "e";
}

}  // namespace corvane
