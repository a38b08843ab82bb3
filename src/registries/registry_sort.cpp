/*
 * Sorts shown rows by one column, working on the text ids of CellTexts rather than on each row.
 * Each distinct id among the rows gets one key, those keys are ranked once, and the rows are then
 * placed into rank buckets by a counting sort. sort_key_kind picks how a text becomes a key, and
 * resolve_sort_column maps a stored column name to the index that sort_rows takes.
 */
#include "registries/registry_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>

#include "data/dates.h"
#include "data/value_text.h"

namespace corvane {

namespace {

using Key = std::variant<std::monostate, std::int64_t, double, const std::string*>;

// Missing cells and texts that fail to parse become monostate. Text keys point into CellTexts'
// lower-case copies, so texts must outlive the keys.
Key key_of(const CellTexts& texts, std::uint32_t id, SortKeyKind kind) {
    if (id == CellTexts::kMissing) return {};
    switch (kind) {
        case SortKeyKind::Date:
            if (auto ms = parse_date_text(texts.text(id), DateOrder::DayFirst)) return *ms;
            return {};
        case SortKeyKind::Number:
            // NaN is treated as missing, because it compares false both ways and would break the
            // ordering.
            if (auto v = parse_number(texts.text(id)); v && !std::isnan(*v)) return *v;
            return {};
        case SortKeyKind::Text:
            return &texts.lower(id);
    }
    return {};
}

// Orders by variant index first, so missing keys (index 0) sort before present ones. A column
// yields only one present alternative, so mixed indices always mean missing against present.
bool key_less(const Key& a, const Key& b) {
    if (a.index() != b.index()) return a.index() < b.index();
    if (auto* x = std::get_if<std::int64_t>(&a)) return *x < std::get<std::int64_t>(b);
    if (auto* x = std::get_if<double>(&a)) return *x < std::get<double>(b);
    if (auto* x = std::get_if<const std::string*>(&a)) return **x < *std::get<const std::string*>(b);
    return false;
}

}  // namespace

// Date detection wins; otherwise only a column named "contatore", in any case, is numeric.
SortKeyKind sort_key_kind(const RegistryProfile& p, std::string_view column) {
    if (is_date_column(p, column)) return SortKeyKind::Date;
    if (to_lower(column) == "contatore") return SortKeyKind::Number;
    return SortKeyKind::Text;
}

// An exact match beats a case-insensitive one, even when the latter comes earlier.
std::optional<std::size_t> resolve_sort_column(const std::vector<std::string>& names, std::string_view sort_column) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == sort_column) return i;
    const std::string lower = to_lower(sort_column);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (to_lower(names[i]) == lower) return i;
    return std::nullopt;
}

std::vector<std::size_t> sort_rows(const CellTexts& texts, std::size_t col, SortKeyKind kind, bool ascending,
                                   const std::vector<std::size_t>& rows) {
    const auto& ids = texts.column(col);
    // Rank the distinct texts of the rows once, then place the rows by rank: a stable
    // counting sort, so equal keys keep the rows' order in both directions.
    std::vector<std::uint32_t> distinct;
    // Slot per text id: -1 means unseen, 0 is the seen mark, and later it holds the rank or -2 for
    // missing.
    std::vector<std::int32_t> slot(texts.distinct(), -1);
    for (std::size_t r : rows) {
        const auto id = ids[r];
        if (slot[id] < 0) {
            slot[id] = 0;
            distinct.push_back(id);
        }
    }
    std::vector<std::pair<Key, std::uint32_t>> keyed;
    keyed.reserve(distinct.size());
    for (auto id : distinct) keyed.emplace_back(key_of(texts, id, kind), id);
    // Comparisons run over distinct texts only, so their cost grows with the number of distinct
    // values, not with the number of rows.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return key_less(a.first, b.first); });

    // Ranks: equal keys share one; missing keys after every other, whatever the direction.
    std::vector<std::size_t> rank_count;
    std::int32_t rank = -1;
    std::int32_t missing_rank = -1;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const bool missing = std::holds_alternative<std::monostate>(keyed[i].first);
        if (missing) {
            slot[keyed[i].second] = -2;  // placed later
            continue;
        }
        // Missing keys sort to the front and are skipped, so once rank is non-negative keyed[i-1]
        // is a present key. A new rank starts only on a strictly greater key, which lets equal
        // keys share one rank.
        if (rank < 0 || key_less(keyed[i - 1].first, keyed[i].first)) ++rank;
        slot[keyed[i].second] = rank;
    }
    const std::int32_t present = rank + 1;
    // Descending flips the ranks instead of the comparison, so ties keep their row order and
    // missing keys stay last. With ranks 0..2, rank 0 becomes 2.
    if (!ascending)
        for (auto id : distinct)
            if (slot[id] >= 0) slot[id] = present - 1 - slot[id];
    missing_rank = present;
    // One bucket is kept per present rank, plus a last bucket at index present for missing rows.
    rank_count.assign(static_cast<std::size_t>(present) + 1, 0);
    for (std::size_t r : rows) {
        const auto s = slot[ids[r]];
        ++rank_count[s < 0 ? missing_rank : s];
    }
    // Turns counts into start offsets: counts 2, 1, 3 become 0, 2, 3.
    std::size_t start = 0;
    for (auto& n : rank_count) {
        const std::size_t c = n;
        n = start;
        start += c;
    }
    std::vector<std::size_t> out(rows.size());
    // Rows enter each bucket in their incoming order, which is what makes the sort stable.
    for (std::size_t r : rows) {
        const auto s = slot[ids[r]];
        out[rank_count[s < 0 ? missing_rank : s]++] = r;
    }
    return out;
}

}  // namespace corvane
