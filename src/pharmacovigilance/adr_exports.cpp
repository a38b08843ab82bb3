/*
 * Writes the ADR ranking result as xlsx, PDF and HTML with the same values and row colours. Each
 * export takes its columns from result.columns(), formats every cell with format_val and styles
 * every row with get_row_style. In all three, is_adr_text_column picks out the columns that get
 * the wider width and left alignment. adr_html builds the HTML text, which export_adr_html writes
 * to the file.
 */
#include "pharmacovigilance/adr_exports.h"

#include <algorithm>
#include <numeric>

#include "data/atomic_file.h"
#include "data/pdf_table_writer.h"
#include "data/xlsx_writer.h"
#include "pharmacovigilance/adr_export_values.h"
#include "pharmacovigilance/adr_text.h"

namespace corvane {

namespace {

// The 297 mm of A4 landscape less the 10 mm side margins.
constexpr double kPdfTableWidthMm = 277.0;
constexpr Rgb kHeaderBlue{0x44, 0x72, 0xC4};

// A colour text that does not parse falls back to black rather than failing the export.
Rgb hex(std::string_view s) { return parse_hex_rgb(s).value_or(rgb::kBlack); }

}  // namespace

// E.g. 5 columns, one of them ADR text: it gets 0.4*277 = 110.8 mm and each of the four others
// gets 0.6*277/4 = 41.55 mm, 277 mm in all. With two ADR-text columns of 5, the sum is 2*110.8 +
// 3*41.55 = 346.25 mm, so every width is scaled by 277/346.25 = 0.8.
std::vector<double> adr_pdf_column_widths(const std::vector<std::string>& columns) {
    const double others = columns.size() > 1 ? 0.6 * kPdfTableWidthMm / static_cast<double>(columns.size() - 1)
                                             : 0.6 * kPdfTableWidthMm;
    std::vector<double> widths;
    for (const auto& name : columns) widths.push_back(is_adr_text_column(name) ? 0.4 * kPdfTableWidthMm : others);
    // Several ADR-text columns would run off the page: the widths shrink in proportion.
    const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
    // The small tolerance keeps floating-point rounding of an exact fit from triggering a rescale.
    if (sum > kPdfTableWidthMm + 1e-9)
        for (auto& w : widths) w *= kPdfTableWidthMm / sum;
    return widths;
}

void export_adr_xlsx(const std::string& path, const AdrResult& result) {
    const auto columns = result.columns();
    XlsxWorkbook wb(path);
    XlsxSheet& sheet = wb.add_sheet(kAdrSheetName);
    const XlsxStyle header{.fill = kHeaderBlue, .font_color = rgb::kWhite, .bold = true, .align = XlsxHAlign::Center};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto col = static_cast<std::uint16_t>(c);
        sheet.write_text(0, col, columns[c], header);
        sheet.set_column_width(col, is_adr_text_column(columns[c]) ? 25 : 15);
    }
    for (std::size_t r = 0; r < result.rows.row_count(); ++r) {
        // style is rebuilt for each row; only its alignment changes from column to column.
        const AdrRowStyle look = get_row_style(result, r);
        XlsxStyle style{.fill = hex(look.background), .font_color = hex(look.text), .bold = look.bold};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            style.align = is_adr_text_column(columns[c]) ? XlsxHAlign::Left : XlsxHAlign::Center;
            const AdrExportValue v = format_val(result.rows.at(r, c));
            // Row 0 holds the headers, so data row r goes to sheet row r+1.
            const auto row = static_cast<std::uint32_t>(r + 1);
            const auto col = static_cast<std::uint16_t>(c);
            // Numbers are written as numbers, so the spreadsheet can compute with them, and texts
            // such as OMISSIS as text.
            if (v.is_number) sheet.write_number(row, col, v.number, style);
            else sheet.write_text(row, col, v.text, style);
        }
    }
    wb.save();
}

void export_adr_pdf(const std::string& path, const AdrResult& result) {
    const auto columns = result.columns();
    PdfTableLayout layout;  // A4 landscape, 10 mm sides and top, rows kept 20 mm above the bottom
    layout.title = {PdfTitleLine{kAdrPdfTitle, 10, 12, true, PdfAlign::Center}};
    layout.title_repeat = PdfRepeat::EveryPage;
    layout.space_after_title_mm = 5;
    // The title repeats on every page, but the column header appears only on the first.
    layout.column_header_repeat = PdfRepeat::FirstPage;
    layout.column_header_height_mm = 7;
    layout.column_header_style = {kHeaderBlue, rgb::kWhite, true, 8.0, PdfAlign::Center, true};
    layout.row_height_mm = 6;
    layout.cell_style = {std::nullopt, rgb::kBlack, false, 8.0, PdfAlign::Center, true};
    layout.document_title = kAdrPdfTitle;
    const auto widths = adr_pdf_column_widths(columns);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        PdfColumn col{columns[c], widths[c]};
        col.style.align = is_adr_text_column(columns[c]) ? PdfAlign::Left : PdfAlign::Center;
        layout.columns.push_back(std::move(col));
    }
    // Checked before the writer is made, so a table with no columns throws without creating a
    // writer.
    if (layout.columns.empty()) throw std::runtime_error("La tabella non ha colonne da esportare.");
    PdfTableWriter pdf(std::move(layout));
    for (std::size_t r = 0; r < result.rows.row_count(); ++r) {
        const AdrRowStyle look = get_row_style(result, r);
        std::vector<std::string> cells;
        // str() is used here, so every value becomes text, e.g. "12".
        for (std::size_t c = 0; c < columns.size(); ++c) cells.push_back(format_val(result.rows.at(r, c)).str());
        pdf.add_row(cells, PdfCellStyle{.fill = hex(look.background), .text_color = hex(look.text), .bold = look.bold});
    }
    pdf.save(path);
}

std::string adr_html(const AdrResult& result) {
    const auto columns = result.columns();
    std::string h;
    h += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<style>\n";
    h += "body { font-family: sans-serif; padding: 20px; }\n";
    h += "table { border-collapse: collapse; width: 100%; box-shadow: 0 1px 3px rgba(0,0,0,0.2); }\n";
    h += "th, td { border: 1px solid #ddd; padding: 12px; text-align: center; }\n";
    h += "th { background-color: #4472C4; color: white; }\n";
    h += ".adr-col { text-align: left; width: 40%; }\n";
    h += "</style>\n</head>\n<body>\n";
    h += std::string("<h2>") + kAdrHtmlHeading + "</h2>\n<table>\n<thead>\n<tr>";
    // Headers and cell texts go through html_escape; the row colours are put after "#" just as the
    // style gives them.
    for (const auto& name : columns) h += "<th>" + html_escape(name) + "</th>";
    h += "</tr>\n</thead>\n<tbody>\n";
    for (std::size_t r = 0; r < result.rows.row_count(); ++r) {
        const AdrRowStyle look = get_row_style(result, r);
        // The style is inline on each row because every row can have its own colours; the header's
        // #4472C4 matches kHeaderBlue.
        h += "<tr style=\"background-color: #" + std::string(look.background) + "; color: #" + std::string(look.text) + ";";
        if (look.bold) h += " font-weight: bold;";
        h += "\">";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            h += is_adr_text_column(columns[c]) ? "<td class=\"adr-col\">" : "<td>";
            h += html_escape(format_val(result.rows.at(r, c)).str()) + "</td>";
        }
        h += "</tr>\n";
    }
    h += "</tbody>\n</table>\n</body>\n</html>\n";
    return h;
}

void export_adr_html(const std::string& path, const AdrResult& result) { write_file_atomically(path, adr_html(result)); }

}  // namespace corvane
