/*
 * Computes the cohort figures from normalised rows, plus the texts that present them.
 * analyse_cohort groups rows by code once, then runs each helper whose columns exist; the helpers
 * share the PatientGroups row-to-patient map and each fills its own fields of the result.
 * sex_figures runs before ages, which splits the mean ages by df_sesso_minimo, and dates are
 * parsed once for ages, dose_intensity and yearly. load_cohort wraps the reading and adds a note
 * to computation errors when rows were filtered out.
 */
#include "analyses/cohort_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "analyses/patient_groups.h"
#include "data/dates.h"
#include "data/value_text.h"
#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {

// 365.25 × 86,400 seconds; ages divide a millisecond difference by 1000 and then by this, so 20
// such years give exactly 20.0.
constexpr double kSecondsPerYear = 31'557'600.0;  // 365.25 days

const std::vector<Cell>* column(const Table& t, const char* name) {
    const auto c = t.find(name);
    return c ? &t.column(*c).cells : nullptr;
}

// Empty input gives no mean, shown as "N/D", instead of a division by zero.
std::optional<double> mean(const std::vector<double>& v) {
    if (v.empty()) return std::nullopt;
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

std::vector<std::optional<std::int64_t>> read_dates(const std::vector<Cell>& cells) {
    std::vector<std::optional<std::int64_t>> out(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) out[r] = cell_to_datetime(cells[r], DateOrder::DayFirst);
    return out;
}

// A dose value that must be a number: numbers, and texts holding a plain number. Anything else
// cannot be computed; the message names the column, the row of the sheet and the value.
double dose_number(const Cell& c, const char* column_name, std::size_t row, const std::string& code) {
    if (c.is_number()) return c.as_number();
    if (c.is_text())
        if (const auto v = parse_number(c.as_text())) return *v;
    // row + 2 turns a 0-based data row into the sheet row under the header in row 1: data row 0 is
    // sheet row 2.
    throw std::runtime_error("valore non numerico '" + text_form(c) + "' nella colonna '" + column_name +
                             "', riga " + std::to_string(row + 2) + " (code " + code + ")");
}

// Each patient keeps the smallest cleaned sex text among its rows, so a patient with both "M" and
// "F" rows counts as "F"; every patient gets a row, with "" when it has no value. Only exact "F"
// and "M" are counted.
void sex_figures(CohortResult& r, const PatientGroups& g, const std::vector<Cell>& sex) {
    std::vector<std::string> smallest(g.size());
    std::vector<bool> has(g.size(), false);
    for (std::size_t row = 0; row < sex.size(); ++row) {
        const auto p = g.row_patient[row];
        if (p < 0) continue;
        std::string s = clean_sex(sex[row]);
        if (s.empty()) continue;
        auto& cur = smallest[std::size_t(p)];
        if (!has[std::size_t(p)] || s < cur) cur = std::move(s);
        has[std::size_t(p)] = true;
    }
    r.df_sesso_minimo.emplace();
    long long f = 0, m = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        r.df_sesso_minimo->push_back({g.texts[i], smallest[i]});
        f += smallest[i] == "F";
        m += smallest[i] == "M";
    }
    r.Nr_F = f;
    r.Nr_M = m;
}

// PDDvar is the number of distinct non-empty pdd values per patient by group_key, 0 for a patient
// with none. Shares are over all patients: with 4 patients, three at 1 and one at 2, they are 75%
// and 25%. The map keeps PDDvar ascending.
void pdd_variability(CohortResult& r, const PatientGroups& g, const std::vector<Cell>& pdd) {
    std::vector<std::unordered_set<std::string>> distinct(g.size());
    for (std::size_t row = 0; row < pdd.size(); ++row) {
        const auto p = g.row_patient[row];
        if (p < 0 || pdd[row].empty()) continue;
        distinct[std::size_t(p)].insert(group_key(pdd[row]));
    }
    r.df_pdd_var.emplace();
    std::map<long long, long long> counts;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const auto var = static_cast<long long>(distinct[i].size());
        r.df_pdd_var->push_back({g.texts[i], var});
        ++counts[var];
    }
    r.PDD_Variability.emplace();
    r.frequenza_pddvar_percent.emplace();
    for (const auto& [var, count] : counts) {
        r.PDD_Variability->push_back({var, count});
        r.frequenza_pddvar_percent->push_back({var, double(count) / double(g.size()) * 100.0});
    }
}

// Only rows with both dates count; the earliest dispensing and the earliest birth date are taken
// independently and may come from different rows. Patients without such a row get no age, and the
// sex means stay empty when no sex column was read.
void ages(CohortResult& r, const PatientGroups& g, const std::vector<std::optional<std::int64_t>>& dos,
          const std::vector<std::optional<std::int64_t>>& ddn) {
    std::vector<std::optional<std::int64_t>> first_dos(g.size()), first_ddn(g.size());
    for (std::size_t row = 0; row < dos.size(); ++row) {
        const auto p = g.row_patient[row];
        if (p < 0 || !dos[row] || !ddn[row]) continue;
        auto& d = first_dos[std::size_t(p)];
        auto& b = first_ddn[std::size_t(p)];
        if (!d || *dos[row] < *d) d = dos[row];
        if (!b || *ddn[row] < *b) b = ddn[row];
    }
    r.df_eta_per_code.emplace();
    std::vector<double> all, female, male;
    for (std::size_t i = 0; i < g.size(); ++i) {
        if (!first_dos[i]) continue;
        const double age = double(*first_dos[i] - *first_ddn[i]) / 1000.0 / kSecondsPerYear;
        r.df_eta_per_code->push_back({g.texts[i], age});
        all.push_back(age);
        if (r.df_sesso_minimo) {
            const std::string& s = (*r.df_sesso_minimo)[i].sex;
            if (s == "F") female.push_back(age);
            if (s == "M") male.push_back(age);
        }
    }
    r.age_all = mean(all);
    if (r.df_sesso_minimo) {
        r.age_f = mean(female);
        r.age_m = mean(male);
    }
}

// Delivered mg over the mg the starting dose would need: first and last dispensing 30 days apart,
// gciclo 28 and pdd 2 on the earliest row give 2 × 58 = 116, and 100 mg delivered give 0.862.
// Every counted row's mg_del is converted, but pdd only on the earliest row.
void dose_intensity(CohortResult& r, const PatientGroups& g, const std::vector<std::optional<std::int64_t>>& dos,
                    const std::vector<Cell>& pdd, const std::vector<Cell>& mg_del) {
    struct Acc {
        std::int64_t first = 0, last = 0;
        std::size_t first_row = 0;
        bool any = false;
        double mg_rec = 0;
    };
    std::vector<Acc> acc(g.size());
    for (std::size_t row = 0; row < dos.size(); ++row) {
        const auto p = g.row_patient[row];
        if (p < 0 || !dos[row] || pdd[row].empty() || mg_del[row].empty()) continue;
        Acc& a = acc[std::size_t(p)];
        a.mg_rec += dose_number(mg_del[row], "mg_del", row, g.texts[std::size_t(p)]);
        const std::int64_t d = *dos[row];
        if (!a.any || d < a.first) a.first = d, a.first_row = row;  // the earliest date, first in file order
        if (!a.any || d > a.last) a.last = d;
        a.any = true;
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const Acc& a = acc[i];
        if (!a.any) continue;
        const double pdds = dose_number(pdd[a.first_row], "pdd", a.first_row, g.texts[i]);
        const double gg_tr = double(whole_days_between(a.first, a.last) + r.gciclo);
        const double mg_stand = pdds * gg_tr;
        // A zero expected dose leaves the patient out of the mean.
        if (mg_stand == 0) continue;
        ratios.push_back(a.mg_rec / mg_stand);
    }
    if (const auto m = mean(ratios)) r.dose_intensity = *m * 100.0;
}

// The (year, patient) set counts each patient once per year with any dispensing, giving Totali.
// Incidenti counts patients whose first dispensing falls in that year; that row also entered the
// set, so the year already exists. Prevalenti are the rest, treated that year after starting
// earlier.
void yearly(CohortResult& r, const PatientGroups& g, const std::vector<std::optional<std::int64_t>>& dos) {
    std::vector<std::optional<std::int64_t>> first(g.size());
    std::set<std::pair<int, std::int32_t>> treated;  // (year, patient)
    for (std::size_t row = 0; row < dos.size(); ++row) {
        const auto p = g.row_patient[row];
        if (p < 0 || !dos[row]) continue;
        treated.emplace(civil_from_days(day_number(*dos[row])).year, p);
        auto& f = first[std::size_t(p)];
        if (!f || *dos[row] < *f) f = dos[row];
    }
    std::map<int, YearRow> years;
    for (const auto& [year, patient] : treated) {
        YearRow& y = years.try_emplace(year, YearRow{year, 0, 0, 0}).first->second;
        ++y.Totali;
    }
    for (const auto& f : first)
        if (f) {
            const int year = civil_from_days(day_number(*f)).year;
            years.try_emplace(year, YearRow{year, 0, 0, 0}).first->second.Incidenti += 1;
        }
    r.df_casi_annuali.emplace();
    for (auto& [year, y] : years) {
        y.Prevalenti = y.Totali - y.Incidenti;
        r.df_casi_annuali->push_back(y);
    }
}

}  // namespace

std::string count_text(const std::optional<long long>& n) { return n ? std::to_string(*n) : "N/D"; }
std::string age_text(const std::optional<double>& years) { return years ? fixed(*years, 2) + " anni" : "N/D"; }
std::string dose_intensity_text(const std::optional<double>& percent) {
    return percent ? fixed(*percent, 2) + " %" : "N/D";
}

std::string clean_sex(const Cell& c) {
    std::string s = to_upper(trim_view(text_form(c)));
    if (s == "NAN" || s == "NONE" || s == "N/A" || s == "NULL" || s == "UNDEFINED") s.clear();
    return s;
}

CohortResult analyse_cohort(const Table& rows, int gciclo) {
    CohortResult r;
    r.gciclo = gciclo;
    const auto* code = column(rows, "code");
    // Without a code column only gciclo is set, so every text reads "N/D".
    if (!code) return r;
    const PatientGroups g = group_patients(*code);
    r.Nr_tratt = static_cast<long long>(g.size());
    const auto* sex = column(rows, "sex");
    const auto* dos_cells = column(rows, "dos");
    const auto* ddn_cells = column(rows, "ddn");
    const auto* pdd = column(rows, "pdd");
    const auto* mg_del = column(rows, "mg_del");
    if (sex) sex_figures(r, g, *sex);
    if (pdd) pdd_variability(r, g, *pdd);
    // Ages, dose intensity and the yearly table all need dispensing dates; without dos they stay
    // absent.
    if (!dos_cells) return r;
    const auto dos = read_dates(*dos_cells);
    if (ddn_cells) ages(r, g, dos, read_dates(*ddn_cells));
    if (pdd && mg_del) dose_intensity(r, g, dos, *pdd, *mg_del);
    yearly(r, g, dos);
    return r;
}

CohortResult load_cohort(const std::string& path, int gciclo) {
    ReadOptions options;
    options.header_row = 1;
    Table t = read_workbook(path, options);
    normalize_columns(t);
    // Only errors from the analysis are annotated; errors from reading pass through unchanged.
    try {
        return analyse_cohort(t, gciclo);
    } catch (const std::runtime_error& e) {
        // Rows left out by the single-delivery filter shift the row numbers: say so.
        if (!single_delivery_filter_applies(path)) throw;
        throw std::runtime_error(std::string(e.what()) + ", contando le righe lette senza le consegne singole");
    }
}

std::vector<SexSlice> sex_slices(const CohortResult& r) {
    std::map<std::string, long long> counts;
    if (r.df_sesso_minimo)
        for (const auto& row : *r.df_sesso_minimo)
            if (!row.sex.empty()) ++counts[row.sex];
    std::vector<SexSlice> out;
    for (const auto& [sex, n] : counts) out.push_back({sex, n});
    // The map yields text order, which stable_sort keeps among equal counts while putting larger
    // counts first.
    std::stable_sort(out.begin(), out.end(), [](const SexSlice& a, const SexSlice& b) { return a.count > b.count; });
    return out;
}

std::string sex_slice_text(long long count, long long total) {
    const double p = total > 0 ? double(count) / double(total) * 100.0 : 0.0;
    // v recovers the count from the share: count 3 of total 7 gives p 42.857 and "42.9%\n(3)";
    // total 0 gives "0.0%\n(0)".
    const long long v = std::llround(p * double(total) / 100.0);
    return fixed(p, 1) + "%\n(" + std::to_string(v) + ")";
}

std::string yearly_table_text(const std::vector<YearRow>& rows) {
    const char* headers[] = {"anno", "Totali", "Incidenti", "Prevalenti"};
    std::vector<std::vector<std::string>> cells(4);
    for (const auto& y : rows) {
        cells[0].push_back(std::to_string(y.anno));
        cells[1].push_back(std::to_string(y.Totali));
        cells[2].push_back(std::to_string(y.Incidenti));
        cells[3].push_back(std::to_string(y.Prevalenti));
    }
    // Each column is as wide as its header or longest value; the first is preceded by one space,
    // the others by two.
    std::size_t width[4];
    for (int c = 0; c < 4; ++c) {
        width[c] = std::string(headers[c]).size();
        for (const auto& s : cells[c]) width[c] = std::max(width[c], s.size());
    }
    auto line = [&](auto cell) {
        std::string out;
        for (int c = 0; c < 4; ++c) {
            const std::string s = cell(c);
            out += (c ? "  " : " ") + std::string(width[c] - s.size(), ' ') + s;
        }
        return out;
    };
    std::string text = line([&](int c) { return std::string(headers[c]); });
    for (std::size_t i = 0; i < rows.size(); ++i) text += "\n" + line([&](int c) { return cells[c][i]; });
    return text;
}

std::string pdd_var_line(const PddVarCount& c, double percent) {
    return "- PDDvar=" + std::to_string(c.PDDvar) + ": " + std::to_string(c.count) + " codici (" + fixed(percent, 2) +
           "%)";
}

}  // namespace corvane
