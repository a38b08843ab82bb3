#pragma once
// Texts of the reader window that follow from the document, so the window and the command line
// agree on them.
#include <QString>

#include <optional>

namespace corvane::smpc {

// The starter's path is analysed only when it is not empty and ends in ".pdf" (any case).
bool is_start_pdf_path(const QString& path);

// "Analisi: {name}...", {name} being the part of the path after its last "/".
QString analysis_status_text(const QString& path);

// The status while the tables are extracted: "Estrazione Tabelle (MuPDF)...".
QString table_extraction_status_text();

// The drug name label: the name, or "Denominazione non trovata".
QString drug_name_label(const std::optional<QString>& drug_name);

}  // namespace corvane::smpc
