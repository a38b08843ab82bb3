/*
 * Opens a PDF with this thread's MuPDF context and extracts each page's characters and, on
 * request, its ruling lines and picture areas. The constructor checks the signature, opens the
 * document from that same stream and checks that the last claimed page loads. read_page runs one
 * page into a structured-text page and copies its characters. Each MuPDF step goes through
 * guarded, with its holders declared before the call.
 */
#include "smpc_reader/pdf_document.h"

#include <cmath>
#include <cstring>

#include "smpc_reader/mupdf_guard.h"
#include "smpc_reader/pdf_rulings.h"

namespace corvane::smpc {

struct PdfDocument::Handle {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    ~Handle() { fz_drop_document(ctx, doc); }
};

namespace {

std::string file_name(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A PDF begins with "%PDF-" within its first kilobyte.
bool has_pdf_signature(const unsigned char* buf, std::size_t n) {
    static const char sig[] = "%PDF-";
    // Tries every offset where five bytes fit; fewer than five bytes read gives false.
    for (std::size_t i = 0; i + 5 <= n; ++i)
        if (std::memcmp(buf + i, sig, 5) == 0) return true;
    return false;
}

void copy_chars(fz_stext_page* stext, std::vector<PdfChar>& out) {
    int fragment = 0;
    for (fz_stext_block* b = stext->first_block; b; b = b->next) {
        if (b->type != FZ_STEXT_BLOCK_TEXT) continue;
        // The fragment number grows with each text line across all blocks, so it is unique within
        // a page; image blocks are skipped.
        for (fz_stext_line* l = b->u.t.first_line; l; l = l->next, ++fragment) {
            // Upright means horizontal writing mode with a direction within about 0.1 of (1, 0);
            // rotated or vertical lines are marked as not upright.
            bool upright = l->wmode == 0 && l->dir.x > 0.9f && std::fabs(l->dir.y) < 0.1f;
            for (fz_stext_char* ch = l->first_char; ch; ch = ch->next) {
                fz_rect r = fz_rect_from_quad(ch->quad);
                PdfChar c;
                c.code = static_cast<char32_t>(ch->c);
                c.box = {r.x0, r.y0, r.x1, r.y1};
                c.baseline = ch->origin.y;
                c.size = ch->size;
                c.fragment = fragment;
                c.upright = upright;
                out.push_back(c);
            }
        }
    }
}

}  // namespace

PdfDocument::PdfDocument(const std::string& path)
    : handle_(std::make_unique<Handle>()), name_(file_name(path)), owner_(std::this_thread::get_id()) {
    fz_context* ctx = mupdf::thread_context();
    handle_->ctx = ctx;
    mupdf::StreamHolder file{ctx};
    unsigned char head[1024];
    std::size_t got = 0;
    mupdf::guarded(ctx, "Impossibile aprire il file \"" + name_ + "\"", [&]() noexcept {
        file.stm = fz_open_file(ctx, path.c_str());
        got = fz_read(ctx, file.stm, head, sizeof head);
        // Seeks back to the start so MuPDF parses from the first byte, after the signature check
        // has read ahead.
        fz_seek(ctx, file.stm, 0, SEEK_SET);
    });
    // Checked before parsing, so a file that is not a PDF gets its own message rather than
    // MuPDF's.
    if (!has_pdf_signature(head, got)) throw PdfError("Il file \"" + name_ + "\" non è un PDF valido.");
    int pages = 0;
    bool last_page_loads = false;
    mupdf::guarded(ctx, "Il file \"" + name_ + "\" non è un PDF leggibile", [&]() noexcept {
        handle_->doc = fz_open_document_with_stream(ctx, "application/pdf", file.stm);
        pages = fz_count_pages(ctx, handle_->doc);
        // The count is the page tree's own word, and a damaged tree may claim billions of pages:
        // the last page it claims must exist.
        if (pages <= 0) return;
        fz_page* last = nullptr;
        fz_try(ctx) {
            last = fz_load_page(ctx, handle_->doc, pages - 1);
            last_page_loads = true;
        }
        fz_always(ctx) { fz_drop_page(ctx, last); }
        // A last page that fails to load is caught here rather than by guarded, so the more
        // specific message below is thrown instead of MuPDF's.
        fz_catch(ctx) { last_page_loads = false; }
    });
    if (pages <= 0 || !last_page_loads)
        throw PdfError("Il file \"" + name_ + "\" non contiene pagine leggibili (PDF danneggiato o incompleto).");
    page_count_ = pages;
}

PdfDocument::~PdfDocument() = default;

PdfPage PdfDocument::page(int number) const { return read_page(number, true); }

PdfPage PdfDocument::page_text_only(int number) const { return read_page(number, false); }

PdfPage PdfDocument::read_page(int number, bool with_rulings) const {
    // The context in the handle belongs to the opening thread, so any other thread is refused
    // before a MuPDF call is made.
    if (std::this_thread::get_id() != owner_)
        throw PdfError("Documento PDF usato da un thread diverso da quello che lo ha aperto.");
    if (number < 1 || number > page_count_)
        throw PdfError("Pagina " + std::to_string(number) + " inesistente in \"" + name_ + "\".");
    fz_context* ctx = handle_->ctx;
    fz_document* doc = handle_->doc;
    // Declared outside guarded so the page and the text page are released whether the body
    // succeeds or MuPDF fails.
    mupdf::PageHolder page{ctx};
    mupdf::StextHolder stext{ctx};
    fz_rect bounds{};
    std::string what = "Errore nella lettura della pagina " + std::to_string(number) + " di \"" + name_ + "\"";
    mupdf::guarded(ctx, what, [&]() noexcept {
        page.page = fz_load_page(ctx, doc, number - 1);
        bounds = fz_bound_page(ctx, page.page);
        stext.page = fz_new_stext_page(ctx, bounds);
        fz_stext_options opts{};
        // Characters outside the page's media box are left out.
        opts.flags = FZ_STEXT_MEDIABOX_CLIP;
        fz_device* dev = fz_new_stext_device(ctx, stext.page, &opts);
        fz_try(ctx) {
            fz_run_page_contents(ctx, page.page, dev, fz_identity, nullptr);
            fz_close_device(ctx, dev);
        }
        fz_always(ctx) { fz_drop_device(ctx, dev); }
        // The device is closed and then dropped on both paths, and the error is passed on for
        // guarded to report.
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    PdfPage out;
    out.number = number;
    out.width = bounds.x1 - bounds.x0;
    out.height = bounds.y1 - bounds.y0;
    copy_chars(stext.page, out.chars);
    // Ruling lines and picture areas are read in the same pass, so page_text_only leaves both
    // empty.
    if (with_rulings) out.rulings = mupdf::collect_rulings(ctx, page.page, number, &out.images);
    return out;
}

}  // namespace corvane::smpc
