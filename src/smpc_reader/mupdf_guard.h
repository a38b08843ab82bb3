#pragma once
// The one place where C++ meets MuPDF's setjmp-based errors. Only the PDF layer's .cpp files
// include this header.
//
// MuPDF reports failures by longjmp to the nearest fz_try. A C++ exception, a `return` or an
// object with a destructor must never be caught between fz_try and the longjmp, so every MuPDF
// call goes through `guarded`: the function given runs inside fz_try, may call MuPDF and store
// plain values (pointers, numbers) in variables outside, and nothing else. Resources it creates
// are stored into RAII holders declared before the call, so they are released on both paths.
#include <mupdf/fitz.h>

#include <string>
#include <type_traits>

#include "smpc_reader/pdf_error.h"

namespace corvane::smpc::mupdf {

// This thread's MuPDF context: a clone of one process-wide context that holds the locks, so
// that every thread reads PDFs with a context of its own. Throws PdfError when MuPDF cannot start.
fz_context* thread_context();

template <class F>
void guarded(fz_context* ctx, const std::string& what, F&& f) {
    static_assert(std::is_nothrow_invocable_v<F&>, "the body run under fz_try must be noexcept");
    bool failed = false;
    fz_try(ctx) { f(); }
    fz_catch(ctx) { failed = true; }
    if (failed) {
        const char* msg = fz_caught_message(ctx);
        throw PdfError(what + (msg && *msg ? std::string(": ") + msg : std::string()));
    }
}

struct PageHolder {
    fz_context* ctx;
    fz_page* page = nullptr;
    ~PageHolder() { fz_drop_page(ctx, page); }
};

struct StextHolder {
    fz_context* ctx;
    fz_stext_page* page = nullptr;
    ~StextHolder() { fz_drop_stext_page(ctx, page); }
};

struct DeviceHolder {
    fz_context* ctx;
    fz_device* dev = nullptr;
    ~DeviceHolder() { fz_drop_device(ctx, dev); }
};

struct DocumentHolder {
    fz_context* ctx;
    fz_document* doc = nullptr;
    ~DocumentHolder() { fz_drop_document(ctx, doc); }
};

struct PixmapHolder {
    fz_context* ctx;
    fz_pixmap* pix = nullptr;
    ~PixmapHolder() { fz_drop_pixmap(ctx, pix); }
};

struct StreamHolder {
    fz_context* ctx;
    fz_stream* stm = nullptr;
    ~StreamHolder() { fz_drop_stream(ctx, stm); }
};

}  // namespace corvane::smpc::mupdf
