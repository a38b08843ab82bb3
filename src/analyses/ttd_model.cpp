/*
 * Computes time to treatment discontinuation per patient and the landmark shares, and writes the
 * per-patient rows to a workbook. compute_ttd extends each patient's last dispensing by the cycle
 * length. It turns duration and follow-up from the first dispensing into months of kDaysPerMonth
 * days. It flags as closed each treatment whose extended end falls on or before the closing date
 * minus gapTTD. The landmark loop then reads only these rows. The export and the row texts just
 * format a computed result.
 */
#include "analyses/ttd_model.h"

#include "data/dates.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"

namespace corvane {

std::optional<std::int64_t> parse_closing_date(const std::string& text) {
    return parse_date_text(text, DateOrder::DayFirst);
}

bool closing_precedes_all_dispensings(const Enrollment& e, std::int64_t closing) {
    // Compares day numbers, so the time of day is ignored. Without patients the answer is false.
    return !e.patients.empty() && day_number(closing) < day_number(e.min_dos);
}

TtdResult compute_ttd(const Enrollment& e, const TtdInputs& in) {
    TtdResult r;
    // Cut-off for the flag: the closing date moved back by gapTTD days.
    r.puntoxKM = add_days(in.closing, -in.gap_days);
    // Cycle length converted to milliseconds and rounded to the nearest, since cycle_days may be
    // fractional.
    const auto cycle_ms = static_cast<std::int64_t>(in.cycle_days * static_cast<double>(kMsPerDay) + 0.5);
    for (const auto& p : e.patients) {
        // A patient without both dates keeps empty fields and xKM 1.
        TtdPatient t{&p, std::nullopt, std::nullopt, std::nullopt, 1};
        if (p.dmin && p.dmax) {
            t.dmaxTc = *p.dmax + cycle_ms;
            // Example: 91 whole days from first dispensing to extended end give 91 / 30.44, about
            // 2.99 months.
            t.durata_mesi = static_cast<double>(whole_days(*p.dmin, *t.dmaxTc)) / kDaysPerMonth;
            t.fup = static_cast<double>(whole_days(*p.dmin, in.closing)) / kDaysPerMonth;
            // 0 when the extended end lies after the cut-off, meaning the treatment is counted as
            // still running.
            t.xKM = *t.dmaxTc > r.puntoxKM ? 0 : 1;
        }
        r.df_calc.push_back(t);
    }
    for (int m : kLandmarkMonths) {
        Landmark l{m, 0, 0, 0.0, 0.0};
        for (const auto& t : r.df_calc) {
            // Only patients followed for at least m months count. A missing follow-up is skipped.
            if (!t.fup || *t.fup < m) continue;
            ++l.Totale;
            if (t.durata_mesi && *t.durata_mesi < m && t.xKM == 1) ++l.Chiusi;
        }
        // No patients at a landmark yields 0 % closed and 100 % open. Example: 2 closed of 8 give
        // 25 and 75.
        l.Pct_Chiusi = l.Totale ? static_cast<double>(l.Chiusi) / static_cast<double>(l.Totale) * 100.0 : 0.0;
        l.Pct_Aperti = 100.0 - l.Pct_Chiusi;
        r.results_df.push_back(l);
    }
    return r;
}

std::vector<std::string> landmark_row_texts(const Landmark& l) {
    return {std::to_string(l.Mese), std::to_string(l.Totale), std::to_string(l.Chiusi), fixed(l.Pct_Chiusi, 2) + "%",
            fixed(l.Pct_Aperti, 2) + "%"};
}

void export_xkaplanm(const TtdResult& r, const std::string& path) {
    XlsxWorkbook wb(path);
    XlsxSheet& sheet = wb.add_sheet("xKaplanM");
    const char* headers[] = {"code", "dminT", "dmaxT", "diff_days", "dmaxTc", "durata_mesi", "fup", "xKM"};
    const XlsxStyle header{.bold = true, .border = XlsxBorder::Thin, .align = XlsxHAlign::Center};
    const XlsxStyle marked{.fill = Rgb{255, 255, 0}, .bold = true};
    const XlsxStyle date{.number_format = std::string(kXlsxDateTimeFormat)};
    // Columns 5 and 7 are durata_mesi and xKM. Their header cells also get the marked style merged
    // in.
    auto col_style = [&](std::uint16_t c) { return (c == 5 || c == 7) ? marked : XlsxStyle{}; };
    for (std::uint16_t c = 0; c < 8; ++c) sheet.write_text(0, c, headers[c], merged(header, col_style(c)));
    std::uint32_t row = 1;
    for (const auto& t : r.df_calc) {
        const Patient& p = *t.patient;
        sheet.write(row, 0, p.code);
        auto date_cell = [&](std::uint16_t c, const std::optional<std::int64_t>& ms) {
            if (ms) sheet.write_datetime(row, c, *ms, date);
        };
        date_cell(1, p.dmin);
        date_cell(2, p.dmax);
        if (p.diff_days) sheet.write_number(row, 3, static_cast<double>(*p.diff_days));
        date_cell(4, t.dmaxTc);
        // A missing duration still gets a styled blank, so the yellow column stays unbroken.
        if (t.durata_mesi) sheet.write_number(row, 5, *t.durata_mesi, marked);
        else sheet.write_blank(row, 5, marked);
        if (t.fup) sheet.write_number(row, 6, *t.fup);
        sheet.write_number(row, 7, t.xKM, marked);
        ++row;
    }
    // Columns 0 to 7 are set to width 20.
    sheet.set_column_width(0, 7, 20);
    wb.save();
}

}  // namespace corvane
