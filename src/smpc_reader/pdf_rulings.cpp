/*
 * Finds a page's ruling lines by running its content through a MuPDF device that implements only
 * path filling, path stroking and image drawing. Each path is walked with `kWalker`, whose
 * callbacks build subpaths in a `Collector`, with the points already in page space. Each finished
 * subpath goes to `add_filled_rulings` or `add_stroked_rulings`, depending on how the path was
 * drawn. Image boxes go to the caller's vector. The callbacks run inside MuPDF's C code, so
 * exceptions only set `failed`, and `collect_rulings` throws `PdfError` once MuPDF has returned.
 */
#include "smpc_reader/pdf_rulings.h"

#include <string>

#include "smpc_reader/mupdf_guard.h"
#include "smpc_reader/ruling_shapes.h"

namespace corvane::smpc::mupdf {

namespace {

// Called from MuPDF's C code: nothing may throw out of here. A failure (out of memory) is
// recorded and turned into an exception once MuPDF has returned.
struct Collector {
    // Rulings from every path of the page, moved out to the caller at the end.
    std::vector<RulingLine> out;
    // Null when the caller does not want image boxes.
    std::vector<Rect>* images = nullptr;
    // The subpath being built; a flush resets it, including its `closed` flag.
    Subpath current;
    // Set by `walk` before each path, because each path can be drawn under a different matrix.
    fz_matrix ctm = fz_identity;
    // Once set, every later callback returns at once, so a page that runs out of memory stops
    // growing its vectors.
    bool failed = false;

    // A subpath with fewer than two points, such as a lone move, yields no ruling and is simply
    // dropped.
    void flush(bool filled) {
        if (current.points.size() > 1) {
            if (filled) add_filled_rulings(current, out);
            else add_stroked_rulings(current, out);
        }
        current = Subpath{};
    }
    // A move ends the previous subpath, so a path with three moves is judged as three separate
    // subpaths, all filled or all stroked.
    void move(float x, float y, bool filled) {
        flush(filled);
        fz_point p = fz_transform_point_xy(x, y, ctm);
        current.points.push_back({p.x, p.y});
    }
    // A line that comes with no move before it starts the subpath at its own end point; otherwise
    // `straight` records whether the segment was a line or a curve.
    void line(float x, float y, bool straight) {
        fz_point p = fz_transform_point_xy(x, y, ctm);
        if (current.points.empty()) current.points.push_back({p.x, p.y});
        else current.straight.push_back(straight);
        current.points.push_back({p.x, p.y});
    }
};

// Handed to MuPDF as the walker's opaque argument, because the walker callbacks get no device from
// which to reach the collector or the fill mode.
struct WalkState {
    Collector* c;
    bool filled;
};

// Each walker callback goes through here: no work is done once a failure is recorded, and any
// exception is caught rather than unwinding through MuPDF's frames.
template <class F>
void safely(void* arg, F&& f) noexcept {
    auto* w = static_cast<WalkState*>(arg);
    if (w->c->failed) return;
    try {
        f(*w);
    } catch (...) {
        w->c->failed = true;
    }
}

void w_moveto(fz_context*, void* arg, float x, float y) {
    safely(arg, [&](WalkState& w) { w.c->move(x, y, w.filled); });
}
void w_lineto(fz_context*, void* arg, float x, float y) {
    safely(arg, [&](WalkState& w) { w.c->line(x, y, true); });
}
// The control points are ignored; the curve counts as a chord to its end point, flagged as not
// straight.
void w_curveto(fz_context*, void* arg, float, float, float, float, float x3, float y3) {
    safely(arg, [&](WalkState& w) { w.c->line(x3, y3, false); });
}
// Only marks the subpath; it is flushed by the next move or by `walk` once the path ends.
void w_closepath(fz_context*, void* arg) {
    safely(arg, [&](WalkState& w) { w.c->current.closed = true; });
}
// Expanded into a closed four-corner subpath, e.g. (0,0)-(10,2) gives (0,0),(10,0),(10,2),(0,2).
void w_rectto(fz_context*, void* arg, float x1, float y1, float x2, float y2) {
    safely(arg, [&](WalkState& w) {
        w.c->move(x1, y1, w.filled);
        w.c->line(x2, y1, true);
        w.c->line(x2, y2, true);
        w.c->line(x1, y2, true);
        w.c->current.closed = true;
    });
}

// Positional initialiser in MuPDF's member order; the three null slots sit between closepath and
// rectto.
const fz_path_walker kWalker = {w_moveto, w_lineto, w_curveto, w_closepath, nullptr, nullptr, nullptr, w_rectto};

// `super` must stay the first member: MuPDF hands back the `fz_device*`, and the callbacks cast it
// to this type.
struct RulingDevice {
    fz_device super;
    Collector* collector;
};

// No callback marks the end of a path, so the last subpath is flushed here after the walk.
void walk(fz_context* ctx, fz_device* dev, const fz_path* path, fz_matrix ctm, bool filled) {
    Collector* c = reinterpret_cast<RulingDevice*>(dev)->collector;
    if (c->failed) return;
    c->ctm = ctm;
    WalkState state{c, filled};
    // Our walker never throws, so neither does fz_walk_path.
    fz_walk_path(ctx, path, &kWalker, &state);
    safely(&state, [&](WalkState& w) { w.c->flush(filled); });
}

void fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
               const float*, float, fz_color_params) {
    walk(ctx, dev, path, ctm, true);
}

void stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*, fz_matrix ctm,
                 fz_colorspace*, const float*, float, fz_color_params) {
    walk(ctx, dev, path, ctm, false);
}

// An image is drawn into the unit square mapped by `ctm`, so transforming that square gives its
// page box; e.g. a scale of 100×50 moved to (20,30) gives (20,30)-(120,80).
void fill_image(fz_context*, fz_device* dev, fz_image*, fz_matrix ctm, float, fz_color_params) {
    Collector* c = reinterpret_cast<RulingDevice*>(dev)->collector;
    if (c->failed || !c->images) return;
    fz_rect r = fz_transform_rect(fz_unit_rect, ctm);
    try {
        c->images->push_back({r.x0, r.y0, r.x1, r.y1});
    } catch (...) {
        c->failed = true;
    }
}

}  // namespace

std::vector<RulingLine> collect_rulings(fz_context* ctx, fz_page* page, int number, std::vector<Rect>* images) {
    Collector collector;
    collector.images = images;
    DeviceHolder holder{ctx};
    // The device is created inside `guarded` so that MuPDF errors while creating or running it
    // become the page's error message.
    guarded(ctx, "Errore nella lettura delle linee di pagina " + std::to_string(number), [&]() noexcept {
        auto* dev = fz_new_derived_device(ctx, RulingDevice);
        // Stored in the holder as soon as it exists, before any call that can fail.
        holder.dev = &dev->super;
        dev->collector = &collector;
        dev->super.fill_path = fill_path;
        dev->super.stroke_path = stroke_path;
        dev->super.fill_image = fill_image;
        // Identity matrix: coordinates stay in the page's own space; no cookie, so the run cannot
        // be cancelled or watched for progress.
        fz_run_page_contents(ctx, page, holder.dev, fz_identity, nullptr);
        fz_close_device(ctx, holder.dev);
    });
    // Checked only after `guarded` has returned, so this exception never passes through MuPDF's
    // code.
    if (collector.failed) throw PdfError("Memoria insufficiente per leggere la pagina " + std::to_string(number));
    return std::move(collector.out);
}

}  // namespace corvane::smpc::mupdf
