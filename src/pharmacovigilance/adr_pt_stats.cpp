/*
 * Builds the statistics line and the alternating report bands for the rows shown. Each works on
 * the texts of one named column over the shown rows, in display order. A missing column yields no
 * texts, so counts become 0, ranges become "-" and all bands are 0.
 */
#include "pharmacovigilance/adr_pt_stats.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "data/dates.h"
#include "data/value_text.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_text.h"

namespace corvane {

namespace {

// Reads any run of ASCII digits. Callers pass fixed-width slices, so the widths of 2 and 4 are
// enforced by read_dd_mm_yyyy, not here.
std::optional<int> two_or_four_digits(std::string_view s) {
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// Strictly dd/mm/yyyy.
std::optional<std::int64_t> read_dd_mm_yyyy(std::string_view s) {
    if (s.size() != 10 || s[2] != '/' || s[5] != '/') return std::nullopt;
    const auto d = two_or_four_digits(s.substr(0, 2)), m = two_or_four_digits(s.substr(3, 2)),
               y = two_or_four_digits(s.substr(6, 4));
    // valid_civil rejects impossible days such as 31/02/2021 that pass the digit checks.
    if (!d || !m || !y || !valid_civil(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d))) return std::nullopt;
    return make_datetime(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d));
}

std::vector<std::string> column_texts(const Table& t, const char* name, const std::vector<std::size_t>& rows) {
    std::vector<std::string> out;
    const auto c = t.find(name);
    if (!c) return out;
    for (std::size_t r : rows) out.push_back(text_form(t.at(r, *c)));
    return out;
}

}  // namespace

std::string get_range(const std::vector<std::string>& values) {
    std::optional<std::int64_t> lo, hi;
    for (const auto& v : values) {
        if (v.empty()) continue;
        // A 7-character value is taken as mm/yyyy and dated to the 1st, so "03/2021" is read as
        // "01/03/2021". Texts of any other form that fail the strict parse are skipped. For
        // example, "05/01/2021" and "03/2021" give "05/01/2021 al 01/03/2021".
        const auto ms = read_dd_mm_yyyy(utf8_length(v) == 7 ? "01/" + v : v);
        if (!ms) continue;
        lo = lo ? std::min(*lo, *ms) : *ms;
        hi = hi ? std::max(*hi, *ms) : *ms;
    }
    if (!lo) return "-";
    const std::string a = format_dd_mm_yyyy(*lo, '/'), b = format_dd_mm_yyyy(*hi, '/');
    return a == b ? a : a + " al " + b;
}

std::string pt_statistics(const Table& table, const std::vector<std::size_t>& rows) {
    if (rows.empty()) return kPtEmptyStatistics;
    std::unordered_set<std::string> codes;
    for (const auto& code : column_texts(table, kPtRnf, rows))
        if (!code.empty()) codes.insert(code);
    std::size_t serious = 0;
    // A row counts once however many "(G)" marks its reaction text holds.
    for (const auto& reaction : column_texts(table, kPtReaction, rows))
        if (contains(reaction, "(G)")) ++serious;
    return "Reazioni: " + std::to_string(rows.size()) + " | Schede: " + std::to_string(codes.size()) +
           " | Gravi: " + std::to_string(serious) + " | Inserimento: " + get_range(column_texts(table, kPtInsertion, rows)) +
           " | Reazione: " + get_range(column_texts(table, kPtReactionDate, rows));
}

std::vector<int> report_bands(const Table& table, const std::vector<std::size_t>& rows) {
    std::vector<int> bands;
    bands.reserve(rows.size());
    const auto codes = column_texts(table, kPtRnf, rows);
    int band = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Codes A, A, B, A give bands 0, 0, 1, 0. Without a code column, codes is empty and the
        // bound check keeps every band at 0.
        if (i > 0 && i < codes.size() && codes[i] != codes[i - 1]) band = 1 - band;
        bands.push_back(band);
    }
    return bands;
}

}  // namespace corvane
