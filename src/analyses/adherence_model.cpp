/*
 * Turns a workbook of per-row adherence ratios into per-patient and population figures, then feeds
 * the figures text, the chart search and an exported workbook. load_adherence reads and normalises
 * the sheet, resolve_adherence_columns renames the five needed columns to their target names and
 * returns their indices, and compute_adherence groups rows by code, sums per patient and then
 * divides. chart_order is a permutation of result_df by persistence, and find_adherence_patient
 * indexes into it.
 */
#include "analyses/adherence_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "analyses/patient_groups.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "dataset/dataset_rules.h"
#include "dataset/read_workbook.h"

namespace corvane {

namespace {

// A target column: its own name, which any column starting with it also matches, plus exact
// alternative names.
struct Target {
    const char* name;
    std::vector<std::string> accepted;
};

const std::vector<Target>& targets() {
    static const std::vector<Target> t = {
        {"code", {"code", "paziente", "id_paziente"}},
        {"pwp", {"pwp", "periodo", "durata"}},
        {"mpr", {"mpr", "mpr_valore", "aderenza_mpr"}},
        {"pdc", {"pdc", "pdc_valore", "aderenza_pdc"}},
        {"pdcc", {"pdcc", "pdc_c", "aderenza_pdcc"}},
    };
    return t;
}

// rfind at position 0 is a prefix test, so "pwp_x" qualifies for target "pwp"; alternatives such
// as "durata" must match the whole name.
bool qualifies(const std::string& column, const Target& t) {
    if (column.rfind(t.name, 0) == 0) return true;
    return std::find(t.accepted.begin(), t.accepted.end(), column) != t.accepted.end();
}

}  // namespace

// For each target the first qualifying column in table order wins and is renamed in place, so the
// table is changed even when the call then throws.
AdherenceColumns resolve_adherence_columns(Table& table) {
    std::size_t found[5] = {};
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < targets().size(); ++k) {
        const Target& t = targets()[k];
        bool hit = false;
        for (std::size_t c = 0; c < table.column_count() && !hit; ++c) {
            if (!qualifies(table.column(c).name, t)) continue;
            if (table.column(c).name != t.name) table.rename(c, t.name);
            found[k] = c;
            hit = true;
        }
        if (!hit) missing.push_back(t.name);
    }
    // The message quotes every missing name and lists at most the first ten column names, always
    // followed by "...".
    if (!missing.empty()) {
        std::string list = "[";
        for (std::size_t i = 0; i < missing.size(); ++i) list += (i ? ", '" : "'") + missing[i] + "'";
        list += "]";
        std::string names;
        for (std::size_t c = 0; c < table.column_count() && c < 10; ++c)
            names += (c ? ", " : "") + table.column(c).name;
        throw std::runtime_error("Colonne mancanti: " + list + "\n\nColonne trovate: " + names + "...");
    }
    return {found[0], found[1], found[2], found[3], found[4]};
}

// NaN numbers and unparsable or non-finite texts give 0 rather than failing, so such a row still
// counts as a row and pulls the plain means toward 0; infinite numbers pass through.
double adherence_value(const Cell& c) {
    if (c.is_number()) return std::isnan(c.as_number()) ? 0.0 : c.as_number();
    if (c.is_text()) {
        const auto v = parse_number(c.as_text());
        return v && std::isfinite(*v) ? *v : 0.0;
    }
    return 0.0;
}

// Example: rows with pwp 30 and 60 and pdc 0.5 and 0.8 give pdc 0.65, pers 90, prod_PDC 15 + 48 =
// 63, PDC_pond 63 / 90 = 0.7 and pers_mesi 90 / 30.4167 ≈ 2.959.
Adherence compute_adherence(const Table& table, const AdherenceColumns& cols) {
    const PatientGroups groups = group_patients(table.column(cols.code).cells);
    Adherence a;
    a.result_df.resize(groups.size());
    std::vector<std::size_t> rows(groups.size(), 0);
    const auto& pwp = table.column(cols.pwp).cells;
    const auto& mpr = table.column(cols.mpr).cells;
    const auto& pdc = table.column(cols.pdc).cells;
    const auto& pdcc = table.column(cols.pdcc).cells;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        const auto p = groups.row_patient[r];
        // Rows with no patient group add nothing and are not counted.
        if (p < 0) continue;
        AdherencePatient& out = a.result_df[std::size_t(p)];
        const double w = adherence_value(pwp[r]);
        const double m = adherence_value(mpr[r]), d = adherence_value(pdc[r]), dc = adherence_value(pdcc[r]);
        out.mpr += m;
        out.pdc += d;
        out.pdcc += dc;
        out.pers += w;
        out.prod_MPR += m * w;
        out.prod_PDC += d * w;
        out.prod_PDCc += dc * w;
        ++rows[std::size_t(p)];
    }
    AdherenceMeans& means = a.means;
    double P = 0, sum_mpr = 0, sum_pdc = 0, sum_pdcc = 0;
    for (std::size_t i = 0; i < a.result_df.size(); ++i) {
        AdherencePatient& p = a.result_df[i];
        p.code = groups.texts[i];
        if (groups.codes[i].is_number()) p.code_number = groups.codes[i].as_number();
        const double n = double(rows[i]);
        p.mpr /= n;
        p.pdc /= n;
        p.pdcc /= n;
        // A patient whose periods sum to 0 keeps empty weighted ratios, which the export leaves as
        // blank cells.
        if (p.pers != 0) {
            p.MPR_pond = p.prod_MPR / p.pers;
            p.PDC_pond = p.prod_PDC / p.pers;
            p.PDCc_pond = p.prod_PDCc / p.pers;
        }
        p.pers_mesi = p.pers / kAdherenceDaysPerMonth;
        means.mpr += p.mpr;
        means.pdc += p.pdc;
        means.pdcc += p.pdcc;
        // Population weighted means pool every row's product over all persistence rather than
        // averaging the patients' weighted ratios.
        P += p.pers;
        sum_mpr += p.prod_MPR;
        sum_pdc += p.prod_PDC;
        sum_pdcc += p.prod_PDCc;
    }
    const double n = double(a.result_df.size());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With no patients the plain means become NaN and show as "N/D"; the weighted means stay 0 and
    // show as 0.000.
    means.mpr = n > 0 ? means.mpr / n : nan;
    means.pdc = n > 0 ? means.pdc / n : nan;
    means.pdcc = n > 0 ? means.pdcc / n : nan;
    if (P != 0) {
        means.MPR_pond = sum_mpr / P;
        means.PDC_pond = sum_pdc / P;
        means.PDCc_pond = sum_pdcc / P;
    }
    // Chart order: persistence ascending, equal persistence in code order.
    a.chart_order.resize(a.result_df.size());
    std::iota(a.chart_order.begin(), a.chart_order.end(), std::size_t(0));
    // Equal persistence keeps result_df order; chart_order[i] is the result_df index of the i-th
    // bar.
    std::stable_sort(a.chart_order.begin(), a.chart_order.end(),
                     [&](std::size_t x, std::size_t y) { return a.result_df[x].pers < a.result_df[y].pers; });
    return a;
}

Adherence load_adherence(const std::string& path) {
    ReadOptions options;
    options.header_row = 1;
    Table t = read_workbook(path, options);
    normalize_columns(t);
    const AdherenceColumns cols = resolve_adherence_columns(t);
    return compute_adherence(t, cols);
}

std::string adherence_figures_text(const AdherenceMeans& m) {
    auto f = [](double v) { return std::isnan(v) ? std::string("N/D") : fixed(v, 3); };
    return "Media Aritmetica (Paz.):\n  MPR: " + f(m.mpr) + "\n  PDC: " + f(m.pdc) + "\n  PDCc:" + f(m.pdcc) +
           "\n\nMedia Ponderata (Pers.):\n  MPR: " + f(m.MPR_pond) + "\n  PDC: " + f(m.PDC_pond) +
           "\n  PDCc:" + f(m.PDCc_pond);
}

// Returns a position in chart_order, not a result_df index; the scan is linear and the first match
// wins.
std::optional<std::size_t> find_adherence_patient(const Adherence& a, const std::string& text) {
    const std::string wanted = to_lower(trim_view(text));
    for (std::size_t i = 0; i < a.chart_order.size(); ++i)
        if (to_lower(trim_view(a.result_df[a.chart_order[i]].code)) == wanted) return i;
    return std::nullopt;
}

// nearbyint follows the current rounding mode, halves to even by default: round_to(2.5, 0) is 2,
// round_to(3.5, 0) is 4.
double round_to(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

// Numeric codes are written as numbers; pers, pers_mesi and the three plain means are always
// written, the weighted ratios only when present.
void export_adherence_results(const Adherence& a, const std::string& path) {
    XlsxWorkbook wb(path);
    XlsxSheet& sheet = wb.add_sheet("Sheet1");
    const XlsxStyle framed{.bold = true, .border = XlsxBorder::Thin, .align = XlsxHAlign::Center};
    const char* headers[] = {"code", "pers", "pers_mesi", "mpr", "pdc", "pdcc", "MPR_pond", "PDC_pond", "PDCc_pond"};
    for (std::uint16_t c = 0; c < 9; ++c) sheet.write_text(0, c, headers[c], framed);
    std::uint32_t row = 1;
    for (const AdherencePatient& p : a.result_df) {
        if (p.code_number) sheet.write_number(row, 0, *p.code_number, framed);
        else sheet.write_text(row, 0, p.code, framed);
        const std::optional<double> values[] = {p.pers, p.pers_mesi, p.mpr, p.pdc, p.pdcc,
                                                p.MPR_pond, p.PDC_pond, p.PDCc_pond};
        for (std::uint16_t c = 0; c < 8; ++c)
            if (values[c]) sheet.write_number(row, std::uint16_t(c + 1), round_to(*values[c], 3));
        ++row;
    }
    sheet.set_column_width(0, 14);
    wb.save();
}

}  // namespace corvane
