#pragma once
// Adherence from ratios the workbook already holds: each row carries an observation period in
// days (`pwp`) and three ratios (`mpr`, `pdc`, `pdcc`). Per patient the plain means, the
// persistence and the period-weighted ratios; over the population the plain and the weighted
// means; the chart order, the search by code and the results workbook.
#include <optional>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

// Targets resolved in this order; each with the names it accepts besides its own prefix.
inline constexpr const char* kAdherenceTargets[] = {"code", "pwp", "mpr", "pdc", "pdcc"};

struct AdherenceColumns {
    std::size_t code, pwp, mpr, pdc, pdcc;
};

// Resolves the five targets in the table's column order and renames each column taken to its
// target. A column qualifies when its name is an accepted name or starts with the target's own
// name. Every target is tried, so that the message lists all the missing ones: throws
// "Colonne mancanti: ['pwp', 'pdcc']\n\nColonne trovate: a, b, ...".
AdherenceColumns resolve_adherence_columns(Table& table);

struct AdherencePatient {
    std::string code;                   // the code's text form
    std::optional<double> code_number;  // the code's value when it is a number
    double mpr = 0, pdc = 0, pdcc = 0;  // plain means of the rows
    double pers = 0;                    // sum of pwp, days
    double prod_MPR = 0, prod_PDC = 0, prod_PDCc = 0;
    std::optional<double> MPR_pond, PDC_pond, PDCc_pond;  // none when pers is 0
    double pers_mesi = 0;
};

struct AdherenceMeans {
    // Plain means over the patients (NaN without patients).
    double mpr = 0, pdc = 0, pdcc = 0;
    // Sums of the products over the sum of persistence (0 when that sum is 0).
    double MPR_pond = 0, PDC_pond = 0, PDCc_pond = 0;
};

struct Adherence {
    std::vector<AdherencePatient> result_df;  // ascending code order
    std::vector<std::size_t> chart_order;     // indices into result_df, by pers ascending
    AdherenceMeans means;
};

inline constexpr double kAdherenceDaysPerMonth = 365.0 / 12.0;

// A ratio or period as a number: numbers as they are, a text holding a plain number as that
// number, anything else (empty, other texts, dates) 0.
double adherence_value(const Cell& c);

Adherence compute_adherence(const Table& table, const AdherenceColumns& cols);
// read_workbook (first sheet, header row 1, the single-delivery filter), normalize_columns,
// the targets, the computation.
Adherence load_adherence(const std::string& path);

// The text of the "Medie Globali" frame, every figure with three decimals.
std::string adherence_figures_text(const AdherenceMeans& m);

// Chart position of the first patient, in chart order, whose code (trimmed, lower-cased) equals
// the text (trimmed, lower-cased); none when nothing matches.
std::optional<std::size_t> find_adherence_patient(const Adherence& a, const std::string& text);

// The results workbook: sheet "Sheet1", the header and one row per patient in code order, every
// number rounded to three decimals, empty weighted ratios as empty cells, header and code cells
// bold, thinly bordered and centred.
void export_adherence_results(const Adherence& a, const std::string& path);
// Rounds to `decimals` places, halves to even as the table tools do.
double round_to(double v, int decimals);

}  // namespace corvane
