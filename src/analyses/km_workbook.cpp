/*
 * Writes the Kaplan–Meier workbook from a finished analysis and the figure's axis, in three
 * sheets. "Stime" holds every step of every group, one after another. "A rischio" holds the
 * numbers at risk that km_risk_table computes for the axis ticks. "Mediane" holds one line per
 * group, then a footer with the interval scale, the excluded count and, when the analysis holds a
 * log-rank test, its figures. Each sheet opens with the same bold, centred header row, and nothing
 * reaches the file until save() at the end.
 */
#include "analyses/km_workbook.h"

#include "data/value_text.h"
#include "data/xlsx_writer.h"

namespace corvane {

namespace {

const XlsxStyle kHeader{.bold = true, .border = XlsxBorder::Thin, .align = XlsxHAlign::Center};

void header_row(XlsxSheet& sheet, const std::vector<std::string>& names) {
    for (std::size_t c = 0; c < names.size(); ++c) sheet.write_text(0, static_cast<std::uint16_t>(c), names[c], kHeader);
    // Every column gets width 16. `names` must hold at least one entry, or size() - 1 wraps
    // around; every caller passes "Gruppo" first.
    sheet.set_column_width(0, static_cast<std::uint16_t>(names.size() - 1), 16);
    // Freezes the panes below row 0 so the header stays in view while scrolling.
    sheet.freeze_panes(1, 0);
}

// An absent figure (R's NA) leaves the cell blank instead of writing a number such as 0.
void optional_number(XlsxSheet& sheet, std::uint32_t row, std::uint16_t col, const std::optional<double>& v) {
    if (v) sheet.write_number(row, col, *v);
}

}  // namespace

void export_km_workbook(const KmAnalysis& a, const KmAxis& axis, const std::string& path) {
    XlsxWorkbook wb(path);
    // The label is fixed text, so it agrees with kKmConfLevel only while that level is 0.95.
    const std::string level = "IC 95% ";
    XlsxSheet& steps = wb.add_sheet("Stime");
    header_row(steps, {"Gruppo", "Tempo (mesi)", "A rischio", "Eventi", "Censurati", "Sopravvivenza", "Errore standard",
                       level + "inferiore", level + "superiore"});
    // Row 0 is the header. The groups' steps follow each other in one block, told apart only by
    // the group name in column 0.
    std::uint32_t row = 1;
    for (const auto& g : a.groups)
        for (const auto& s : g.steps) {
            steps.write_text(row, 0, g.name);
            steps.write_number(row, 1, s.time);
            steps.write_number(row, 2, static_cast<double>(s.n_risk));
            steps.write_number(row, 3, static_cast<double>(s.n_event));
            steps.write_number(row, 4, static_cast<double>(s.n_censor));
            steps.write_number(row, 5, s.surv);
            optional_number(steps, row, 6, s.std_err);
            optional_number(steps, row, 7, s.lower);
            optional_number(steps, row, 8, s.upper);
            ++row;
        }

    // The tick times come from the same axis the figure draws, so the sheet's columns match the
    // figure's numbers-at-risk table; n_risk is indexed by group, then tick.
    const KmRiskTable risk = km_risk_table(a, axis);
    XlsxSheet& at_risk = wb.add_sheet("A rischio");
    std::vector<std::string> names{"Gruppo"};
    for (double t : risk.times) names.push_back(number_text(t) + " mesi");
    header_row(at_risk, names);
    for (std::size_t g = 0; g < risk.groups.size(); ++g) {
        // Row and column are both shifted by one: row 0 holds the header and column 0 holds the
        // group name.
        const auto r = static_cast<std::uint32_t>(g + 1);
        at_risk.write_text(r, 0, risk.groups[g]);
        for (std::size_t c = 0; c < risk.times.size(); ++c)
            at_risk.write_number(r, static_cast<std::uint16_t>(c + 1), static_cast<double>(risk.n_risk[g][c]));
    }

    XlsxSheet& medians = wb.add_sheet("Mediane");
    header_row(medians, {"Gruppo", "Pazienti", "Eventi", "Mediana (mesi)", level + "inferiore", level + "superiore"});
    row = 1;
    for (const auto& g : a.groups) {
        medians.write_text(row, 0, g.name);
        medians.write_number(row, 1, static_cast<double>(g.n));
        medians.write_number(row, 2, static_cast<double>(g.events));
        optional_number(medians, row, 3, g.median.time);
        optional_number(medians, row, 4, g.median.lower);
        optional_number(medians, row, 5, g.median.upper);
        ++row;
    }
    // Leaves one blank row between the group lines and the footer.
    ++row;
    medians.write_text(row, 0, "Intervallo");
    // The post-increment comes on the second cell, so each label and its value share a row.
    medians.write_text(row++, 1, conf_type_name(a.conf_type));
    medians.write_text(row, 0, "Esclusi (senza durata)");
    medians.write_number(row++, 1, static_cast<double>(a.excluded));
    if (a.logrank) {
        medians.write_text(row, 0, "Log-rank chi-quadro");
        medians.write_number(row++, 1, a.logrank->chisq);
        medians.write_text(row, 0, "Gradi di libertà");
        medians.write_number(row++, 1, a.logrank->df);
        medians.write_text(row, 0, "p");
        // This is the last line, so the row is not advanced.
        medians.write_number(row, 1, a.logrank->p);
    }
    wb.save();
}

}  // namespace corvane
