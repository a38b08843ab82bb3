/*
 * Checks the universal table after loading and builds the report items. validate_and_clean first
 * cleans the sex column in place, so the later checks see cleaned values. It then checks per code
 * for several sexes or birth dates, checks for duplicate dispensings per code and date, and checks
 * for missing values per column. Each check appends at most one bulleted item, and
 * validation_report_text joins the items under a warning heading. Rows without a code are left out
 * of the per-code checks, and also out of the missing-value counts when a code column exists.
 */
#include "dataset/validation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane {

namespace {

constexpr const char* kBullet = "\u2022 ";

bool has_ascii_lowercase(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether to report lowercase is decided from the original values, before any cell changes. Then
// each non-empty cell is trimmed and uppercased, and a null-like token such as " n/a " becomes an
// empty cell.
void clean_sex(Table& t, std::size_t col, std::vector<std::string>& items) {
    auto& cells = t.column(col).cells;
    bool lowercase = false;
    for (const auto& c : cells)
        if (!c.empty() && has_ascii_lowercase(text_form(c))) lowercase = true;
    if (lowercase) items.push_back(std::string(kBullet) + "Trovati valori 'sex' in minuscolo o non standard: Convertiti in MAIUSCOLO.");
    static const std::unordered_set<std::string> kNullTokens = {"NAN", "NONE", "N/A", "NULL", "", "UNDEFINED"};
    for (auto& c : cells) {
        if (c.empty()) continue;  // a missing value reads "NAN" and stays missing
        const std::string up = to_upper(trim_view(text_form(c)));
        c = kNullTokens.count(up) ? Cell() : t.make_text(up);
    }
}

// Distinct codes in ascending order (safe_sort), as text.
std::vector<std::string> sorted_codes(const std::vector<Cell>& codes) {
    std::vector<std::string> out;
    for (const auto& c : safe_sort(codes)) out.push_back(text_form(c));
    return out;
}

// Joins at most limit items and drops the rest without a mark; callers add their own ellipsis.
std::string join(const std::vector<std::string>& items, std::size_t limit, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// Codes (among `rows`) that have more than one distinct non-missing key, in the order they first
// appear. A code keeps its first key and is marked once another one comes.
std::vector<Cell> codes_with_several(const Table& t, std::size_t code_col, const std::vector<std::size_t>& rows,
                                     const std::vector<std::optional<std::string>>& keys) {
    struct Seen {
        Cell code;
        // Points into the caller's keys vector, which must outlive the call. Only the first key of
        // a code is kept, so the keys A, B, A mark the code at B.
        const std::string* first;
        bool several;
    };
    std::unordered_map<std::string, std::size_t> index;
    std::vector<Seen> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!keys[i]) continue;
        const Cell& code = t.at(rows[i], code_col);
        // group_key decides which cells count as one code. The index maps it to the code's slot in
        // seen, which keeps the order of first appearance.
        auto [it, inserted] = index.try_emplace(group_key(code), seen.size());
        if (inserted) seen.push_back(Seen{code, &*keys[i], false});
        else if (Seen& s = seen[it->second]; !s.several && *s.first != *keys[i]) s.several = true;
    }
    std::vector<Cell> out;
    for (const auto& s : seen)
        if (s.several) out.push_back(s.code);
    return out;
}

std::string inconsistency_item(const std::string& what, const std::vector<Cell>& codes) {
    // The count is of codes and the examples are the three smallest in sorted order. "..." is
    // appended even when there are three or fewer.
    return std::string(kBullet) + "Inconsistenza " + what + ": " + std::to_string(codes.size()) + " pazienti hanno " +
           (what == "SESSO" ? "più valori 'sex'" : "più Data di Nascita") + " (es. " +
           join(sorted_codes(codes), 3, ", ") + "...).";
}

// A date that cell_to_datetime cannot read month first gets no key and is ignored. So one readable
// and one unreadable birth date never make a code inconsistent, while equal instants give equal
// keys whatever their text.
std::vector<std::optional<std::string>> date_keys(const Table& t, std::size_t col, const std::vector<std::size_t>& rows) {
    std::vector<std::optional<std::string>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto ms = cell_to_datetime(t.at(rows[i], col), DateOrder::MonthFirst)) keys[i] = std::to_string(*ms);
    return keys;
}

void per_code_checks(const Table& t, std::size_t code_col, std::vector<std::string>& items) {
    // The positions in rows, not table row numbers, index every keys and duplicate vector below;
    // rows lists the coded rows in table order.
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < t.row_count(); ++r)
        if (!t.at(r, code_col).empty()) rows.push_back(r);
    const std::size_t R = rows.size();

    if (auto sex = t.find("sex")) {
        std::vector<std::optional<std::string>> keys(R);
        for (std::size_t i = 0; i < R; ++i)
            if (const Cell& c = t.at(rows[i], *sex); !c.empty()) keys[i] = text_form(c);
        const auto codes = codes_with_several(t, code_col, rows, keys);
        if (!codes.empty()) items.push_back(inconsistency_item("SESSO", codes));
    }
    if (auto ddn = t.find("ddn")) {
        const auto codes = codes_with_several(t, code_col, rows, date_keys(t, *ddn, rows));
        if (!codes.empty()) items.push_back(inconsistency_item("DDN", codes));
    }
    if (auto dos = t.find("dos")) {
        // Rows of one code with the same date (or both unreadable) are duplicates, all of them:
        // (code, date) pairs as numbers, sorted, and every run of two or more counts.
        constexpr std::int64_t kNoDate = std::numeric_limits<std::int64_t>::min();
        // Each distinct code gets a small number in first-seen order, so whole pairs compare as
        // integers.
        std::unordered_map<std::string, std::uint32_t> code_index;
        std::vector<std::pair<std::uint32_t, std::int64_t>> key(R);
        for (std::size_t i = 0; i < R; ++i) {
            key[i].first = code_index.try_emplace(group_key(t.at(rows[i], code_col)), std::uint32_t(code_index.size()))
                               .first->second;
            const auto ms = cell_to_datetime(t.at(rows[i], *dos), DateOrder::MonthFirst);
            // kNoDate sorts before any real date and makes the unreadable dates of one code equal,
            // so they count as duplicates of each other.
            key[i].second = ms ? *ms : kNoDate;
        }
        std::vector<std::uint32_t> order(R);
        for (std::size_t i = 0; i < R; ++i) order[i] = std::uint32_t(i);
        // Positions are sorted instead of the keys themselves, so key and duplicate stay in rows
        // order for the count below.
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
        std::vector<bool> duplicate(R, false);
        // Each run of equal keys is visited once. E.g. the sorted keys (0,5),(0,5),(0,9),(1,5)
        // give one run of two, marking both of those rows, while (0,9) and (1,5) stay unmarked.
        for (std::size_t start = 0; start < R;) {
            std::size_t end = start + 1;
            while (end < R && key[order[end]] == key[order[start]]) ++end;
            if (end - start > 1)
                for (std::size_t j = start; j < end; ++j) duplicate[order[j]] = true;
            start = end;
        }
        // D counts every row in a duplicate run, not just the extra ones, so three rows on one
        // date give D = 3. affected lists each code once, in order of its first row, before
        // sorting.
        std::size_t D = 0;
        std::vector<Cell> affected;
        std::vector<bool> seen(code_index.size(), false);
        for (std::size_t i = 0; i < R; ++i) {
            if (!duplicate[i]) continue;
            ++D;
            if (!seen[key[i].first]) {
                seen[key[i].first] = true;
                affected.push_back(t.at(rows[i], code_col));
            }
        }
        if (D > 0) {
            // D > 0 here, so R is not zero. E.g. D = 6 of R = 240 gives 2.5%.
            const double P = R ? static_cast<double>(D) / static_cast<double>(R) * 100.0 : 0.0;
            const auto codes = sorted_codes(affected);
            std::string item = std::string(kBullet) + "DOS Duplicati: " + std::to_string(D) + " righe (" + fixed(P, 1) +
                               "%) per " + std::to_string(codes.size()) + " pazienti.\n    Codici interessati: " +
                               join(codes, 100, ", ");
            // At most 100 codes are listed; " ..." marks that there were more.
            if (codes.size() > 100) item += " ...";
            items.push_back(std::move(item));
        }
    }
}

void missing_values(const Table& t, std::vector<std::string>& items) {
    // With a code column only coded rows count, as in the per-code checks; without one every row
    // counts. Percentages are of the counted rows, e.g. 3 empty of 60 gives 5.0%. Columns follow
    // table order, and only the first five with gaps are listed.
    std::vector<std::size_t> rows;
    const auto code = t.find("code");
    for (std::size_t r = 0; r < t.row_count(); ++r)
        if (!code || !t.at(r, *code).empty()) rows.push_back(r);
    const std::size_t T = rows.size();
    if (T == 0) return;
    std::vector<std::string> entries;
    for (std::size_t c = 0; c < t.column_count(); ++c) {
        std::size_t m = 0;
        for (auto r : rows)
            if (t.at(r, c).empty()) ++m;
        if (m == 0) continue;
        entries.push_back(t.column(c).name + " (" + std::to_string(m) + " righe, " +
                          fixed(static_cast<double>(m) / static_cast<double>(T) * 100.0, 1) + "%)");
    }
    if (entries.empty()) return;
    std::string item = std::string(kBullet) + "Trovati valori vuoti/mancanti nelle colonne:";
    for (std::size_t i = 0; i < entries.size() && i < 5; ++i) item += "\n    " + entries[i];
    if (entries.size() > 5) item += "\n    ...";
    items.push_back(std::move(item));
}

}  // namespace

std::vector<std::string> validate_and_clean(Table& table) {
    std::vector<std::string> items;
    // The order matters. Sex is cleaned before per_code_checks, so "m" and "M " for one code count
    // as one value, and null-like tokens emptied here are counted as missing afterwards.
    if (auto sex = table.find("sex")) clean_sex(table, *sex, items);
    if (auto code = table.find("code")) per_code_checks(table, *code, items);
    missing_values(table, items);
    return items;
}

std::string validation_report_text(const std::vector<std::string>& items) {
    // Items are separated by a blank line; an empty list gives the heading alone.
    std::string out = "ATTENZIONE: Rilevate le seguenti anomalie nei dati:\n\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += "\n\n";
        out += items[i];
    }
    return out;
}

}  // namespace corvane
