/*
 * Builds the Kaplan–Meier analysis of a TTD run. Each calculated patient with a duration becomes a
 * subject, with an event when xKM is 1. The subject goes into a group named by its text in the
 * chosen column, or into the single group "Tutti". Group texts come from group_texts, which reads
 * the column on the row of the patient's earliest dispensing in the enrollment table. Each group
 * gets a curve from km_curve, and with a grouping column km_logrank compares the groups.
 */
#include "analyses/km_analysis.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "data/value_text.h"
#include "dataset/dataset_rules.h"

namespace corvane {

namespace {

// Per patient (by group key of the code) the text of `col` on its earliest dispensing: the
// first row in file order that holds the patient's earliest date.
std::unordered_map<std::string, std::string> group_texts(const Enrollment& e, std::size_t col) {
    const Table& t = e.rows;
    const auto code_col = t.find("code");
    const auto dos_col = t.find("dos");
    // Maps a patient key to its (earliest date, row). Only a strictly earlier date replaces the
    // entry, so among rows sharing the earliest date the first in file order is kept.
    std::unordered_map<std::string, std::pair<std::int64_t, std::size_t>> earliest;
    // Without a code or dos column the map stays empty, and every patient later falls into the
    // empty group.
    if (code_col && dos_col)
        for (std::size_t row = 0; row < t.row_count(); ++row) {
            const Cell& code = t.at(row, *code_col);
            const Cell& dos = t.at(row, *dos_col);
            if (code.empty() || !dos.is_datetime()) continue;
            auto [it, inserted] = earliest.try_emplace(group_key(code), dos.as_datetime(), row);
            if (!inserted && dos.as_datetime() < it->second.first) it->second = {dos.as_datetime(), row};
        }
    std::unordered_map<std::string, std::string> out;
    for (const auto& [key, first] : earliest) {
        std::string text = text_form(t.at(first.second, col));
        // A blank cell gets the empty-group name, so blank values and patients without a dated row
        // share one group.
        out.emplace(key, text.empty() ? std::string(kKmEmptyGroup) : std::move(text));
    }
    return out;
}

}  // namespace

std::vector<double> km_landmark_times() { return {std::begin(kLandmarkMonths), std::end(kLandmarkMonths)}; }

std::vector<std::string> km_group_columns(const Enrollment& e) {
    std::vector<std::string> names = e.rows.column_names();
    // erase_if removes only these two names; the others stay in file order.
    std::erase_if(names, [](const std::string& n) { return n == "code" || n == "dos"; });
    return names;
}

KmAnalysis km_analysis(const Enrollment& e, const TtdResult& r, const std::optional<std::string>& by, KmConfType type,
                       std::vector<double> times) {
    KmAnalysis a;
    a.conf_type = type;
    a.by = by;
    // Times are sorted once; the same list is stored and passed to every curve.
    std::sort(times.begin(), times.end());
    a.times = times;
    std::unordered_map<std::string, std::string> texts;
    if (by) {
        const auto col = e.rows.find(*by);
        if (!col) throw std::runtime_error("Colonna '" + *by + "' non trovata nel file.");
        texts = group_texts(e, *col);
    }
    std::map<std::string, std::vector<KmSubject>> groups;  // ascending text order
    for (const auto& t : r.df_calc) {
        // A patient without a duration is counted in `excluded` rather than dropped unseen.
        if (!t.durata_mesi) {
            ++a.excluded;
            continue;
        }
        std::string name = kKmAllPatients;
        if (by) {
            const auto it = texts.find(group_key(t.patient->code));
            name = it != texts.end() ? it->second : std::string(kKmEmptyGroup);
        }
        groups[name].push_back(KmSubject{*t.durata_mesi, t.xKM == 1});
    }
    // With no subject at all, one empty "Tutti" group is still made, so groups is never empty.
    if (groups.empty()) groups[kKmAllPatients];
    std::vector<std::vector<KmSubject>> subjects;
    for (auto& [name, s] : groups) {
        // Each group is copied before it moves into km_curve, because the log-rank test needs the
        // same lists. Both follow the map's ascending names, so test groups line up with a.groups.
        subjects.push_back(s);
        a.groups.push_back(km_curve(std::move(s), type, times, name));
    }
    // The test runs only with a grouping column; with a single group km_logrank gives none.
    if (by) a.logrank = km_logrank(subjects);
    return a;
}

}  // namespace corvane
