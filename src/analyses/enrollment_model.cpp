/*
 * Turns a normalised dispensing table into the enrollment model. build_enrollment checks the code
 * and dos columns and rewrites dos as dates read day first. It then groups rows into patients by
 * the group key of their code and gives each patient sorted dates, a span and the segments between
 * consecutive dates. Last, it orders patients by first date, with code order breaking ties.
 * load_enrollment reads and normalises a workbook before building, and interruptions,
 * projection_label and find_patient only read a model that one of these two has built.
 */
#include "analyses/enrollment_model.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "common/spread_palette.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"

namespace corvane {

std::int64_t whole_days(std::int64_t from_ms, std::int64_t to_ms) { return whole_days_between(from_ms, to_ms); }

Enrollment build_enrollment(Table rows) {
    const auto code_col = rows.find("code");
    if (!code_col) throw std::runtime_error("'code'");
    const auto dos_col = rows.find("dos");
    if (!dos_col) throw std::runtime_error("'dos'");
    // The row check follows both column checks, so a file without a column names that column even
    // when it also has no rows.
    if (rows.row_count() == 0) throw std::runtime_error("il file non contiene righe");

    // Dispensing dates, read day first; what cannot be read becomes empty.
    auto& dos = rows.column(*dos_col).cells;
    // Each dos cell is rewritten in place: a readable date becomes a datetime cell and anything
    // else an empty cell, so every later step only tests is_datetime.
    bool any_date = false;
    for (auto& c : dos) {
        const auto ms = cell_to_datetime(c, DateOrder::DayFirst);
        c = ms ? Cell::datetime(*ms) : Cell();
        any_date |= ms.has_value();
    }
    // At least one readable date is required, which lets the min_dos/max_dos loop below always
    // find a first value.
    if (!any_date) throw std::runtime_error("nessuna data leggibile nella colonna 'dos'");

    Enrollment e;
    std::unordered_map<std::string, std::size_t> index;
    std::vector<Cell> codes;
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
        const Cell& code = rows.at(r, *code_col);
        // Rows without a code are dropped from the patients, but their dates still count towards
        // min_dos and max_dos below.
        if (code.empty()) continue;
        // try_emplace keeps the code cell and text of a patient's first row; later rows with the
        // same key only add dates. The mapped value is the patient's index in e.patients.
        auto [it, inserted] = index.try_emplace(group_key(code), e.patients.size());
        if (inserted) {
            Patient p;
            p.code = code;
            p.code_text = text_form(code);
            e.patients.push_back(std::move(p));
        }
        // A row with an unreadable date still creates its patient, who may end up with no dates,
        // no dmin and no segments.
        if (const Cell& d = dos[r]; d.is_datetime()) e.patients[it->second].dates.push_back(d.as_datetime());
    }
    // Patients in code order first (so that ties keep a predictable order), then by first date;
    // patients without any date stand last.
    std::vector<Cell> sorted_codes;
    for (const auto& p : e.patients) sorted_codes.push_back(p.code);
    sorted_codes = safe_sort(std::move(sorted_codes));
    std::unordered_map<std::string, std::size_t> code_rank;
    for (std::size_t i = 0; i < sorted_codes.size(); ++i) code_rank.emplace(group_key(sorted_codes[i]), i);
    for (auto& p : e.patients) {
        std::sort(p.dates.begin(), p.dates.end());
        if (!p.dates.empty()) {
            p.dmin = p.dates.front();
            p.dmax = p.dates.back();
            p.diff_days = whole_days(*p.dmin, *p.dmax);
        }
        // One segment per pair of consecutive dates: dates on days 1, 10 and 40 give n = 2
        // segments, 1–10 and 10–40. Zero or one date gives none, and a repeated date gives a
        // zero-day segment.
        const std::size_t n = p.dates.size() > 1 ? p.dates.size() - 1 : 0;
        for (std::size_t j = 0; j < n; ++j)
            p.segments.push_back(Segment{p.dates[j], p.dates[j + 1], whole_days(p.dates[j], p.dates[j + 1]),
                                         static_cast<std::size_t>(spread_index(static_cast<long long>(j), static_cast<long long>(n)))});
    }
    // Patients with a first date come before those without. Among them the earlier first date
    // wins, and equal dates (or none on both sides) fall back to the rank in sorted code order.
    // The sort is stable.
    std::stable_sort(e.patients.begin(), e.patients.end(), [&](const Patient& a, const Patient& b) {
        if (a.dmin.has_value() != b.dmin.has_value()) return a.dmin.has_value();
        if (a.dmin && *a.dmin != *b.dmin) return *a.dmin < *b.dmin;
        return code_rank[group_key(a.code)] < code_rank[group_key(b.code)];
    });
    // `first` seeds both bounds from the first readable cell. After that, every readable date of
    // the table widens them, coded or not.
    bool first = true;
    for (const auto& c : dos) {
        if (!c.is_datetime()) continue;
        const auto ms = c.as_datetime();
        if (first || ms < e.min_dos) e.min_dos = ms;
        if (first || ms > e.max_dos) e.max_dos = ms;
        first = false;
    }
    // rows is moved in only at the end, because `dos` refers to its cells until the loop above is
    // done.
    e.rows = std::move(rows);
    return e;
}

Enrollment load_enrollment(const std::string& path, bool curve_columns_only) {
    ReadOptions options;
    options.header_row = 1;
    // keep_column sees the raw header, so it normalises it first to compare with the names
    // normalize_columns will produce.
    if (curve_columns_only)
        options.keep_column = [](const std::string& header) {
            const std::string name = normalize_column_name(header);
            return name == "code" || name == "dos" || name == "single_delivery";
        };
    Table t = read_workbook(path, options);
    normalize_columns(t);
    return build_enrollment(std::move(t));
}

std::vector<InterruptionMark> interruptions(const Enrollment& e, int threshold) {
    std::vector<InterruptionMark> out;
    // i is the chart position. beyond is days minus threshold, so a 75-day segment with threshold
    // 60 gives 15. A segment of exactly the threshold is not reported.
    for (std::size_t i = 0; i < e.patients.size(); ++i)
        for (const auto& s : e.patients[i].segments)
            if (s.days > threshold) out.push_back(InterruptionMark{i, s.end, s.days - threshold});
    return out;
}

std::string projection_label(const Enrollment& e, int threshold) {
    return "Max DOS + Soglia:\n" + format_dd_mm_yyyy(add_days(e.max_dos, threshold));
}

std::optional<std::size_t> find_patient(const Enrollment& e, const std::string& text) {
    // The search is linear in chart order, so when two codes match after trimming and
    // lower-casing, the earlier patient in the chart is returned.
    const std::string wanted = to_lower(trim_view(text));
    for (std::size_t i = 0; i < e.patients.size(); ++i)
        if (to_lower(trim_view(e.patients[i].code_text)) == wanted) return i;
    return std::nullopt;
}

}  // namespace corvane
