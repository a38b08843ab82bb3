#pragma once
// A PDF read with MuPDF: its pages, each page's characters with their boxes and every ruling
// line drawn on it. A document is used on the thread that opened it (each thread reads with a
// MuPDF context of its own); open it again on another thread.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "smpc_reader/pdf_error.h"
#include "smpc_reader/pdf_geometry.h"

namespace corvane::smpc {

class PdfDocument {
public:
    // Throws PdfError for a file that cannot be opened, is no PDF, or has no readable page.
    explicit PdfDocument(const std::string& path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int page_count() const { return page_count_; }
    // Pages are counted from 1. Throws PdfError when a page cannot be read.
    PdfPage page(int number) const;
    // Only the characters (no ruling lines).
    PdfPage page_text_only(int number) const;

private:
    PdfPage read_page(int number, bool with_rulings) const;

    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string name_;
    int page_count_ = 0;
    std::thread::id owner_;
};

}  // namespace corvane::smpc
