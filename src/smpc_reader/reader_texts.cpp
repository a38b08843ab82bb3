/*
 * Builds the status and label texts the reader window shows for a document.
 */
#include "smpc_reader/reader_texts.h"

namespace corvane::smpc {

bool is_start_pdf_path(const QString& path) {
    return !path.isEmpty() && path.endsWith(".pdf", Qt::CaseInsensitive);
}

QString analysis_status_text(const QString& path) {
    // Without a "/", lastIndexOf gives -1, so the whole path is kept.
    return "Analisi: " + path.mid(path.lastIndexOf('/') + 1) + "...";
}

QString table_extraction_status_text() { return "Estrazione Tabelle (MuPDF)..."; }

QString drug_name_label(const std::optional<QString>& drug_name) {
    return drug_name ? *drug_name : QString("Denominazione non trovata");
}

}  // namespace corvane::smpc
