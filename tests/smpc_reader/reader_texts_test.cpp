/*
 * Checks the reader's plain text helpers: which start paths count as PDF files, and the Italian
 * status and label strings shown while a file is being analysed.
 */
#include <gtest/gtest.h>

#include "smpc_reader/reader_texts.h"

using namespace corvane::smpc;

// The suffix check ignores case and needs ".pdf" at the very end, so "rcp.pdf.bak" is refused
// while a bare ".pdf" is accepted.
TEST(ReaderTexts, StartPathMustEndInPdf) {
    struct Case {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/dati/rcp.pdf", true}, {"C:\\RCP\\A.PDF", true}, {"rcp.Pdf", true}, {"", false},
        {"/dati/universale.xlsx", false}, {"/dati/rcp.pdf.bak", false}, {".pdf", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_start_pdf_path(c.path), c.accepted) << c.path;
}

TEST(ReaderTexts, StatusAndLabels) {
    EXPECT_EQ(analysis_status_text("/dati/rcp/Fantasimab.pdf"), "Analisi: Fantasimab.pdf...");
    EXPECT_EQ(analysis_status_text("rcp.pdf"), "Analisi: rcp.pdf...");
    EXPECT_EQ(table_extraction_status_text(), "Estrazione Tabelle (MuPDF)...");
    EXPECT_EQ(drug_name_label(std::nullopt), "Denominazione non trovata");
    EXPECT_EQ(drug_name_label(QString("Fantasimab")), "Fantasimab");
}
