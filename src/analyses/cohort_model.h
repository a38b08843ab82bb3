#pragma once
// The treated population of the universal file in one pass: patients, sex split, mean age at the
// first dispensing, dose intensity against the starting daily dose, how many different daily
// doses each patient received, and the yearly caseload split into incident and prevalent
// patients. Each figure is computed only when its columns are present; otherwise it stays "N/D"
// (and its table absent).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

struct SexRow {
    std::string code;
    std::string sex;  // "" when the patient has no sex value
};
struct AgeRow {
    std::string code;
    double age;  // years of 365.25 days
};
struct PddVarRow {
    std::string code;
    long long PDDvar;
};
struct PddVarCount {
    long long PDDvar;
    long long count;
};
struct PddVarShare {
    long long PDDvar;
    double percent;
};
struct YearRow {
    int anno;
    long long Totali, Incidenti, Prevalenti;
};

// Tables are in ascending code (or year, or PDDvar) order; an absent table was not computed.
struct CohortResult {
    std::optional<long long> Nr_tratt, Nr_F, Nr_M;
    std::optional<double> age_all, age_f, age_m;  // mean ages in years
    std::optional<double> dose_intensity;         // mean ratio x 100
    std::optional<std::vector<PddVarCount>> PDD_Variability;
    std::optional<std::vector<SexRow>> df_sesso_minimo;
    std::optional<std::vector<AgeRow>> df_eta_per_code;
    std::optional<std::vector<PddVarRow>> df_pdd_var;
    std::optional<std::vector<PddVarShare>> frequenza_pddvar_percent;
    std::optional<std::vector<YearRow>> df_casi_annuali;
    int gciclo = 28;
};

// The texts of the results record: "N/D" for what was not computed (or an average over
// nobody); ages "{x} anni" and dose intensity "{x} %", two decimals.
std::string count_text(const std::optional<long long>& n);
std::string age_text(const std::optional<double>& years);
std::string dose_intensity_text(const std::optional<double>& percent);

// The sex cleaning: text form, trimmed, upper-cased; NAN, NONE, N/A, NULL, UNDEFINED and the
// empty text give "".
std::string clean_sex(const Cell& c);

// The analysis over normalised rows. Dates are read day first; what cannot be read is left out.
// Throws when a value needed for the dose intensity cannot be computed (text in `pdd` or
// `mg_del`), naming the column and the row.
CohortResult analyse_cohort(const Table& rows, int gciclo);
// read_workbook (first sheet, header row 1, the single-delivery filter), normalize_columns, the
// analysis.
CohortResult load_cohort(const std::string& path, int gciclo);

// Patients per sex value, larger counts first (equal counts in text order); patients without a
// sex value are left out.
struct SexSlice {
    std::string sex;
    long long count;
};
std::vector<SexSlice> sex_slices(const CohortResult& r);
// The slice text of a sex slice: "{p}%\n({v})", p the share with one decimal and v = p x total /
// 100 rounded to a whole number.
std::string sex_slice_text(long long count, long long total);

// The yearly table as fixed-width text: a header line and one line per year, values
// right-aligned under their headings, no row numbers.
std::string yearly_table_text(const std::vector<YearRow>& rows);

// The line of the variability section: "- PDDvar={var}: {count} codici ({percent}%)".
std::string pdd_var_line(const PddVarCount& c, double percent);

}  // namespace corvane
