/*
 * Writes the rows shown by the line-listing tool to XLSX, PDF and HTML. Each export first turns
 * the shown rows into a Grid of display-column texts plus a 0/1 band per row, so all three formats
 * share the same columns, row order and report striping. Serious reactions (a "(G)" in "reazione
 * avversa") and suspect drugs (a "(S)" in "farmaco") are detected on that text and drawn bold in
 * red or blue in each format. The PDF also strips the marker symbols and shortens long values.
 */
#include "pharmacovigilance/adr_pt_exports.h"

#include "data/atomic_file.h"
#include "data/pdf_table_writer.h"
#include "data/value_text.h"
#include "data/xlsx_writer.h"
#include "pharmacovigilance/adr_pt_expansion.h"
#include "pharmacovigilance/adr_pt_stats.h"
#include "pharmacovigilance/adr_text.h"
#include "pharmacovigilance/html_row_layout.h"

namespace corvane {

namespace {

// Indexed by a row's band: band 0 is white and band 1 is light blue, so consecutive reports
// alternate.
constexpr Rgb kBandFill[2] = {Rgb{0xFF, 0xFF, 0xFF}, Rgb{0xF0, 0xF7, 0xFF}};
constexpr const char* kRedSpan = "<span style=\"color:red;font-weight:bold;\">";
constexpr const char* kBlueSpan = "<span style=\"color:blue;font-weight:bold;\">";

// Only the reaction column counts, and any "(G)" in it qualifies, including the one inside the "🔴
// (G)" mark.
bool serious_cell(const std::string& column, const std::string& value) {
    return column == kPtReaction && contains(value, "(G)");
}
bool suspect_cell(const std::string& column, const std::string& value) {
    return column == kPtDrug && contains(value, "(S)");
}

// The shown rows as texts, in the display columns.
struct Grid {
    std::vector<std::string> columns = pt_display_columns();
    std::vector<std::vector<std::string>> rows;
    std::vector<int> bands;
};

// A display column absent from the table gives an empty text in every row. The bands come from the
// same row list, so g.bands[i] belongs to g.rows[i].
Grid grid_of(const PtShown& shown) {
    Grid g;
    std::vector<std::optional<std::size_t>> src;
    for (const auto& name : g.columns) src.push_back(shown.table.find(name));
    for (std::size_t r : shown.rows) {
        std::vector<std::string> row;
        for (const auto& c : src) row.push_back(c ? text_form(shown.table.at(r, *c)) : std::string());
        g.rows.push_back(std::move(row));
    }
    g.bands = report_bands(shown.table, shown.rows);
    return g;
}

}  // namespace

// There are ten widths, one per display column. The PDF indexes them by column position, so they
// must stay in step with kPtDisplayColumns. They sum to 261 mm, inside the 277 mm between the 10
// mm sides of an A4 landscape page.
std::vector<double> pt_pdf_column_widths() { return {15, 25, 22, 22, 12, 12, 25, 55, 55, 18}; }

std::string pt_pdf_text(const std::string& value) {
    // Only the two symbols are removed, so "(G)" and "(S)" remain: "🔵 (S) aspirina" becomes " (S)
    // aspirina" and then "(S) aspirina" after the trim.
    const std::string plain = replace_all(replace_all(value, "🔴", ""), "🔵", "");
    return utf8_prefix(trim(plain), kPtPdfMaxChars);
}

void export_pt_xlsx(const std::string& path, const PtShown& shown) {
    const Grid g = grid_of(shown);
    XlsxWorkbook wb(path);
    XlsxSheet& sheet = wb.add_sheet(kPtSheetName);
    // Row 0 holds the headings, so data row i goes to sheet row i + 1.
    for (std::size_t c = 0; c < g.columns.size(); ++c) sheet.write_text(0, static_cast<std::uint16_t>(c), g.columns[c]);
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        for (std::size_t c = 0; c < g.columns.size(); ++c) {
            const std::string& v = g.rows[i][c];
            XlsxStyle style{.fill = kBandFill[g.bands[i]]};
            // Serious is tested first, but the two tests look at different columns, so at most one
            // applies. The colour is merged over the band fill rather than replacing it.
            if (serious_cell(g.columns[c], v)) style = merged(style, {.font_color = Rgb{0xFF, 0, 0}, .bold = true});
            else if (suspect_cell(g.columns[c], v)) style = merged(style, {.font_color = Rgb{0, 0, 0xFF}, .bold = true});
            sheet.write_text(static_cast<std::uint32_t>(i + 1), static_cast<std::uint16_t>(c), v, style);
        }
    }
    wb.save();
}

void export_pt_pdf(const std::string& path, const PtShown& shown) {
    const Grid g = grid_of(shown);
    PdfTableLayout layout;  // A4 landscape, 10 mm sides and top, rows kept 20 mm above the bottom
    layout.column_header_repeat = PdfRepeat::FirstPage;
    layout.column_header_height_mm = 7;
    layout.column_header_style = {Rgb{68, 114, 196}, rgb::kWhite, false, 8.0, PdfAlign::Center, true};
    layout.row_height_mm = 6;
    layout.cell_style = {std::nullopt, rgb::kBlack, false, 8.0, PdfAlign::Left, true};
    const auto widths = pt_pdf_column_widths();
    for (std::size_t c = 0; c < g.columns.size(); ++c) layout.columns.push_back(PdfColumn{g.columns[c], widths[c]});
    PdfTableWriter pdf(std::move(layout));
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        std::vector<std::string> cells;
        std::vector<PdfCellStyle> styles;
        for (std::size_t c = 0; c < g.columns.size(); ++c) {
            const std::string& v = g.rows[i][c];
            // The colour below is decided on the full value v, so a cell still gets its colour
            // when the 40-character cut drops its "(G)" or "(S)".
            cells.push_back(pt_pdf_text(v));
            PdfCellStyle st;
            if (serious_cell(g.columns[c], v)) st = {.text_color = Rgb{200, 0, 0}, .bold = true};
            else if (suspect_cell(g.columns[c], v)) st = {.text_color = Rgb{0, 0, 200}, .bold = true};
            styles.push_back(st);
        }
        // The band fill applies to the whole row; the per-cell styles only add text colour and
        // bold.
        pdf.add_row(cells, PdfCellStyle{.fill = kBandFill[g.bands[i]]}, styles);
    }
    pdf.save(path);
}

std::string pt_html_cell(const std::string& column, const std::string& value) {
    if (column == kPtReaction) {
        // Everything from the first "(G)" to the end of the text goes into the red span. For
        // "cefalea 🔴 (G)" that is "(G)", with "cefalea 🔴 " left plain.
        const std::size_t g = value.find("(G)");
        if (g == std::string::npos) return html_escape(value);
        return html_escape(value.substr(0, g)) + kRedSpan + html_escape(value.substr(g)) + "</span>";
    }
    if (column != kPtDrug) return html_escape(value);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t s = value.find("(S)", pos);
        if (s == std::string::npos) break;
        // A suspect drug ends at the next ';', which stays outside the span: "a; 🔵 (S) b; c" gives
        // plain "a; 🔵 ", blue "(S) b", then plain "; c". Without a ';' the span runs to the end,
        // and the next search finds nothing.
        std::size_t end = value.find(';', s);
        if (end == std::string::npos) end = value.size();
        // Each piece is escaped on its own so that the span tags themselves are not escaped.
        out += html_escape(value.substr(pos, s - pos)) + kBlueSpan + html_escape(value.substr(s, end - s)) + "</span>";
        pos = end;
    }
    return out + html_escape(value.substr(pos));
}

std::string pt_html(const PtShown& shown) {
    const Grid g = grid_of(shown);
    std::string h = "<html>\n<head>\n<style>\n";
    h += "table { border-collapse: collapse; width: 100%; }\n";
    h += "th, td { border: 1px solid #ddd; padding: 8px; text-align: left; }\n";
    h += "th { background-color: #4472c4; color: white; }\n";
    h += ".group1 { background-color: #f0f7ff; }\n";
    h += row_by_row_css(text_shares(g.columns, g.rows));
    h += "</style>\n</head>\n<body>\n<table>\n<tr>";
    for (const auto& name : g.columns) h += "<th>" + html_escape(name) + "</th>";
    h += "</tr>\n";
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        // Band 1 rows take the group1 class, whose background the style block sets; band 0 rows
        // keep the default background.
        h += g.bands[i] == 1 ? "<tr class=\"group1\">" : "<tr>";
        for (std::size_t c = 0; c < g.columns.size(); ++c) h += "<td>" + pt_html_cell(g.columns[c], g.rows[i][c]) + "</td>";
        h += "</tr>\n";
    }
    h += "</table>\n</body>\n</html>\n";
    return h;
}

// The whole page is built in memory first and then handed to write_file_atomically in one call.
void export_pt_html(const std::string& path, const PtShown& shown) { write_file_atomically(path, pt_html(shown)); }

}  // namespace corvane
