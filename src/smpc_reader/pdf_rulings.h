#pragma once
// Collects the ruling lines of a page by running its content through a device of our own.
#include <mupdf/fitz.h>

#include <vector>

#include "smpc_reader/pdf_geometry.h"

namespace corvane::smpc::mupdf {

// Throws PdfError when MuPDF fails on the page. With `images`, the boxes of the pictures drawn
// on the page are added to it.
std::vector<RulingLine> collect_rulings(fz_context* ctx, fz_page* page, int number, std::vector<Rect>* images = nullptr);

}  // namespace corvane::smpc::mupdf
