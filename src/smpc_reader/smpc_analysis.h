#pragma once
// The analysis of an SmPC's section 4.8, in the two steps the reader window runs (it shows a
// status between them): the text, then the adverse-reaction tables. Each step opens the PDF.
// Failures throw PdfError with the text the error box quotes.
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "smpc_reader/pdf_document.h"
#include "smpc_reader/reactions_table.h"
#include "smpc_reader/section_locator.h"

namespace corvane::smpc {

// The text of page n (from 1) as the section rules read it.
QString page_text_of(const PdfDocument& doc, int page);

struct Section48Text {
    std::optional<QString> drug_name;
    QString section_text;  // cleaned with clean_smpc_text
    PageRange table_pages;
    int page_count = 0;
};
Section48Text read_section_4_8(const PdfDocument& doc);
Section48Text read_section_4_8(const std::string& path);

// The tables of the given pages found from ruling lines (snap and join tolerance 4), those worth
// keeping, in page order and within a page in the finder's order.
std::vector<RawTable> collect_reaction_tables(const PdfDocument& doc, PageRange pages);
std::vector<RawTable> collect_reaction_tables(const std::string& path, PageRange pages);

struct Section48Analysis {
    Section48Text text;
    std::optional<ReactionsTable> table;  // none when no table was kept
};
// Both steps at once (the command line and tests).
Section48Analysis analyze_section_4_8(const std::string& path);

}  // namespace corvane::smpc
