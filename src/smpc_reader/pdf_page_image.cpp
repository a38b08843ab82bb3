/*
 * Draws one page of a PDF file as packed RGB bytes. Each call opens the file anew with the calling
 * thread's MuPDF context and checks the page number. It then caps the scale by the pixel limit and
 * copies MuPDF's pixmap row by row.
 */
#include "smpc_reader/pdf_page_image.h"

#include <cmath>
#include <cstring>

#include "smpc_reader/mupdf_guard.h"

namespace corvane::smpc {

PageImage render_page(const std::string& path, int number, double scale) {
    fz_context* ctx = mupdf::thread_context();
    mupdf::DocumentHolder doc{ctx};
    int pages = 0;
    mupdf::guarded(ctx, "Impossibile aprire il PDF", [&]() noexcept {
        doc.doc = fz_open_document(ctx, path.c_str());
        pages = fz_count_pages(ctx, doc.doc);
    });
    if (number < 1 || number > pages) throw PdfError("Pagina " + std::to_string(number) + " inesistente nel PDF.");
    mupdf::PageHolder page{ctx};
    fz_rect bounds{};
    mupdf::guarded(ctx, "Errore nella lettura della pagina " + std::to_string(number), [&]() noexcept {
        page.page = fz_load_page(ctx, doc.doc, number - 1);
        bounds = fz_bound_page(ctx, page.page);
    });
    const double w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    // A page with no area is refused; this also keeps the pixel cap's division away from zero.
    if (w <= 0 || h <= 0) throw PdfError("Pagina " + std::to_string(number) + " vuota.");
    // For example, an A4 page of 595 × 842 points at scale 8 would need about 32 million pixels,
    // so the scale drops to sqrt(16e6 / 500990) ≈ 5.65. out.scale records the scale actually used.
    if (w * h * scale * scale > kMaxPagePixels) scale = std::sqrt(kMaxPagePixels / (w * h));
    mupdf::PixmapHolder pix{ctx};
    const float s = static_cast<float>(scale);
    mupdf::guarded(ctx, "Errore nel disegno della pagina " + std::to_string(number), [&]() noexcept {
        pix.pix = fz_new_pixmap_from_page(ctx, page.page, fz_scale(s, s), fz_device_rgb(ctx), 0);
    });
    PageImage out;
    out.scale = scale;
    out.width = fz_pixmap_width(ctx, pix.pix);
    out.height = fz_pixmap_height(ctx, pix.pix);
    const int n = fz_pixmap_components(ctx, pix.pix);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pix.pix);
    const unsigned char* samples = fz_pixmap_samples(ctx, pix.pix);
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    // Copies three bytes per pixel into rows of exactly width × 3 bytes, leaving out any padding
    // at the end of each MuPDF row.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::memcpy(&out.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 3],
                        samples + y * stride + x * n, 3);
    return out;
}

}  // namespace corvane::smpc
