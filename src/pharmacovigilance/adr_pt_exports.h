#pragma once
// The three exports of the line-listing tool: the rows shown, in the display columns, with the
// report bands and the serious and suspect marks. Every file is written atomically; failures
// throw std::runtime_error.
#include <cstddef>
#include <string>
#include <vector>

#include "data/table.h"

namespace corvane {

// The rows shown: their numbers in the working table, in order.
struct PtShown {
    const Table& table;
    std::vector<std::size_t> rows;
};

inline constexpr const char* kPtSheetName = "Sheet";
inline constexpr std::size_t kPtPdfMaxChars = 40;

void export_pt_xlsx(const std::string& path, const PtShown& shown);
void export_pt_pdf(const std::string& path, const PtShown& shown);
void export_pt_html(const std::string& path, const PtShown& shown);
std::string pt_html(const PtShown& shown);

// Column widths of the PDF, in millimetres, in display order.
std::vector<double> pt_pdf_column_widths();
// A value as the PDF writes it: without the marker symbols, trimmed, at most 40 characters.
std::string pt_pdf_text(const std::string& value);
// A cell of the HTML table: the escaped text with the serious reaction (from the first "(G)")
// and each suspect drug (from "(S)" up to the next ";") in red and blue.
std::string pt_html_cell(const std::string& column, const std::string& value);

}  // namespace corvane
