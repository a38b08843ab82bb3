#include "smpc_reader/mupdf_guard.h"

#include <mutex>

namespace corvane::smpc::mupdf {

namespace {

std::mutex g_locks[FZ_LOCK_MAX];

void lock_fn(void*, int lock) { g_locks[lock].lock(); }
void unlock_fn(void*, int lock) { g_locks[lock].unlock(); }
// MuPDF's own warnings ("repairing PDF document") would go to stderr; the failures that matter
// reach the user through the exceptions.
void quiet(void*, const char*) {}

fz_context* make_base_context() {
    fz_locks_context locks{nullptr, lock_fn, unlock_fn};
    fz_context* base = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
    if (!base) return nullptr;
    fz_set_warning_callback(base, quiet, nullptr);
    fz_set_error_callback(base, quiet, nullptr);
    bool ok = true;
    fz_try(base) { fz_register_document_handlers(base); }
    fz_catch(base) { ok = false; }
    if (!ok) {
        fz_drop_context(base);
        return nullptr;
    }
    return base;
}

// The process-wide context is never dropped: clones held by threads that end late stay valid.
fz_context* base_context() {
    static fz_context* base = make_base_context();
    return base;
}

struct ThreadContext {
    fz_context* ctx = nullptr;
    ~ThreadContext() { fz_drop_context(ctx); }
};

}  // namespace

fz_context* thread_context() {
    thread_local ThreadContext tc;
    if (!tc.ctx) {
        fz_context* base = base_context();
        if (!base) throw PdfError("Impossibile avviare il lettore PDF (MuPDF).");
        tc.ctx = fz_clone_context(base);
        if (!tc.ctx) throw PdfError("Impossibile avviare il lettore PDF (MuPDF).");
        fz_set_warning_callback(tc.ctx, quiet, nullptr);
        fz_set_error_callback(tc.ctx, quiet, nullptr);
    }
    return tc.ctx;
}

}  // namespace corvane::smpc::mupdf
