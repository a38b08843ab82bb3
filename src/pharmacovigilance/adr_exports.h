#pragma once
// The three exports of the ADR ranking: the rows last shown, with the colours of their row
// categories. Every file is written atomically; failures throw std::runtime_error.
#include <string>
#include <vector>

#include "pharmacovigilance/adr_ranking.h"

namespace corvane {

inline constexpr const char* kAdrPdfTitle = "Analisi Segnalazioni ADR x feedback";
inline constexpr const char* kAdrHtmlHeading = "Analisi Segnalazioni ADR";
inline constexpr const char* kAdrSheetName = "Dati Processati";

// Sheet "Dati Processati": a blue header row, then one row per shown row in its export colours.
void export_adr_xlsx(const std::string& path, const AdrResult& result);
// A4 landscape with the title on every page and the column header on the first.
void export_adr_pdf(const std::string& path, const AdrResult& result);
void export_adr_html(const std::string& path, const AdrResult& result);
std::string adr_html(const AdrResult& result);

// PDF column widths in millimetres over a table 277 mm wide: 40 % for each ADR-text column, the
// other 60 % shared by the remaining columns (their count taken as the columns less one).
std::vector<double> adr_pdf_column_widths(const std::vector<std::string>& columns);

}  // namespace corvane
