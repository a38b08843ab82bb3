#pragma once
// What the AI assistant sends about section 5.1: the indications of section 4.1, the text of
// section 5.1 and the tables printed on its pages, read again from the PDF (on a worker thread:
// the document is opened on the calling thread).
#include <QString>

#include <string>
#include <vector>

#include "smpc_reader/pdf_document.h"
#include "smpc_reader/table_cells.h"

namespace corvane::smpc {

inline const char* const kIndicationsNotFound = "Indicazioni non trovate nel paragrafo 4.1";

struct Section51Data {
    QString indications;  // section 4.1, cleaned; kIndicationsNotFound without it
    QString pharmacodynamics;  // section 5.1, cleaned; empty without it
    QString tables;  // text grids of the tables on the pages of section 5.1
};

// Section 4.1 cut from the whole text: to the 4.2 heading, or 2000 characters without one.
QString cut_section_4_1(const QString& text);
// Section 5.1 cut from the whole text: to the 5.2 heading, or to the end without one.
QString cut_section_5_1(const QString& text);

// A table as the assistant reads it: header line with the column positions from 0, absent
// cells empty, rows whose cells are all absent dropped, two line breaks after it.
QString assistant_table_grid(const std::vector<TableRow>& rows);

Section51Data extract_5_1_data(const PdfDocument& doc);
Section51Data extract_5_1_data(const std::string& path);

}  // namespace corvane::smpc
