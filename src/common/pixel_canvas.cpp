/*
 * Blends premultiplied pixels into one thread-local picture that covers the plot area while a
 * PixelCanvas is open. begin accepts only a plain raster painter, grows the shared picture if
 * needed and clears the dirty-tile map. blend, blend_pixel and blend_run write pixels and mark the
 * tiles they touch. end draws the dirty tiles onto the painter in horizontal runs and zeroes them,
 * so the picture is transparent again. Sprites keep only their visible pixels plus a copy padded
 * to groups of four for the vectorised path.
 */
#include "common/pixel_canvas.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::chart {

namespace {

// The picture behind every canvas of this thread, transparent between two drawings.
QImage& shared_picture() {
    // There is one picture per thread, kept between drawings and only ever grown, and
    // picture_in_use stops a second canvas on this thread from opening while one is open.
    thread_local QImage picture;
    return picture;
}
thread_local bool picture_in_use = false;

inline quint32 over(quint32 src, quint32 dst) { return premultiplied_over(src, dst); }

// dst[i] = src[i] over dst[i] for n pixels.
inline void over_span(const quint32* src, quint32* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel as 16 bits: the same arithmetic as over().
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
    // Each 128-bit load holds four pixels, and unpacking against zero widens their 16 bytes into
    // two vectors of eight 16-bit channels.
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        // Each pixel's alpha (channel 3) on its four channels, then 255 - alpha.
        const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff);
        const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff);
        const __m128i rlo = _mm_sub_epi16(full, alo), rhi = _mm_sub_epi16(full, ahi);
        lo = _mm_mullo_epi16(lo, rlo);
        hi = _mm_mullo_epi16(hi, rhi);
        // x/255 is rounded as (x + (x >> 8) + 128) >> 8, like the scalar rb and ag steps; for
        // example, 200 × 128 = 25600 gives (25600 + 100 + 128) >> 8 = 100.
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
        // Packing saturates to bytes, then the source is added bytewise without carry; with
        // premultiplied input each source channel is at most alpha and the scaled destination at
        // most 255 - alpha, so no channel passes 255.
        const __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    // The remaining zero to three pixels, or every pixel without SSE2, use the scalar blend.
    for (; i < n; ++i) dst[i] = over(src[i], dst[i]);
}

}  // namespace

void fill_over(quint32* dst, int n, quint32 colour) {
    // An opaque colour simply replaces the pixels, and a fully transparent one (zero) leaves them
    // as they are.
    if ((colour >> 24) == 255) {
        std::fill(dst, dst + n, colour);
        return;
    }
    if (colour == 0) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
    const __m128i s = _mm_set1_epi32(int(colour));
    // Only the colour's alpha scales the destination, so the factor 255 - alpha is built once for
    // all lanes.
    const __m128i rest = _mm_set1_epi16(short(255 - (colour >> 24)));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
    }
#endif
    for (; i < n; ++i) dst[i] = over(colour, dst[i]);
}

void fill_over_rect(quint32* first, qsizetype stride, int rows, int width, quint32 colour) {
#if defined(__SSE2__)
    // Only narrow translucent fills take this path; opaque or wider rectangles go through
    // fill_over row by row.
    if (width <= 8 && (colour >> 24) != 255) {
        // Narrow (an upright line): one or two vectors a row, pixels past the width kept.
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
        const __m128i s = _mm_set1_epi32(int(colour));
        const __m128i rest = _mm_set1_epi16(short(255 - (colour >> 24)));
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        // keep0 selects lanes below width in the first four pixels and keep1 in the next four; for
        // example, width 6 keeps lanes 0 to 3 of the first vector and 0 to 1 of the second.
        const __m128i keep0 = _mm_cmplt_epi32(lanes, _mm_set1_epi32(width));
        const __m128i keep1 = _mm_cmplt_epi32(lanes, _mm_set1_epi32(width - 4));
        const auto blend4 = [&](__m128i d) {
            __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest);
            __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest);
            lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
            return _mm_add_epi8(_mm_packus_epi16(lo, hi), s);
        };
        for (int r = 0; r < rows; ++r, first += stride) {
            auto* at = reinterpret_cast<__m128i*>(first);
            const __m128i d0 = _mm_loadu_si128(at);
            // Blended lanes are merged with the loaded ones, so pixels past the width are stored
            // back unchanged, though all of them are read and written.
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep0, blend4(d0)), _mm_andnot_si128(keep0, d0)));
            if (width > 4) {
                const __m128i d1 = _mm_loadu_si128(at + 1);
                _mm_storeu_si128(at + 1, _mm_or_si128(_mm_and_si128(keep1, blend4(d1)), _mm_andnot_si128(keep1, d1)));
            }
        }
        return;
    }
#endif
    for (int r = 0; r < rows; ++r, first += stride) fill_over(first, width, colour);
}

Sprite::Sprite(const QImage& picture) {
    // The image is converted first so every word is premultiplied ARGB, as the blend routines
    // expect.
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    width_ = img.width();
    height_ = img.height();
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        int from = 0, to = img.width();
        while (from < to && row[from] == 0) ++from;
        while (to > from && row[to - 1] == 0) --to;
        if (from == to) continue;
        // first is the offset of this row in pixels_, taken before its pixels are appended.
        rows_.push_back({y, from, to - from, pixels_.size()});
        pixels_.insert(pixels_.end(), row + from, row + to);
    }
    if (rows_.empty()) return;
    first_row_ = rows_.front().dy;
    last_row_ = rows_.back().dy;
    padded_left_ = width_;
    int right = 0;
    for (const Row& r : rows_) {
        padded_left_ = std::min(padded_left_, r.dx);
        right = std::max(right, r.dx + r.count);
    }
    // The width is rounded up to a multiple of four; for example, visible columns 3 to 12 give
    // right 13, width 10, padded to 12.
    padded_width_ = (right - padded_left_ + 3) / 4 * 4;
    // There is room for all height_ rows, though only first_row_ to last_row_ are painted, and the
    // zero padding leaves the destination unchanged under over.
    padded_.assign(std::size_t(padded_width_) * std::size_t(height_), 0);
    for (const Row& r : rows_)
        std::copy(pixels_.begin() + qsizetype(r.first), pixels_.begin() + qsizetype(r.first) + r.count,
                  padded_.begin() + qsizetype(r.dy) * padded_width_ + (r.dx - padded_left_));
}

PixelCanvas::~PixelCanvas() {
    // A canvas still open is ended here, so its tiles are painted and the shared picture is
    // released.
    if (painter_) end();
}

bool PixelCanvas::begin(QCPPainter* painter, QRect area) {
    if (picture_in_use || !painter || !painter->isActive() || !painter->device() || area.isEmpty()) return false;
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) return false;
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster) return false;
    // QCPPainter shifts by half a pixel while antialiasing; anything more than a shift is not ours.
    if (painter->worldTransform().type() > QTransform::TxTranslate || painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->opacity() < 1.0)
        return false;
    // QCustomPlot clips a layerable to its clip rect raised by one pixel: the picture covers both,
    // and the painter's clip trims it when it goes on.
    area = area.adjusted(0, -1, 0, 0);
    // The area goes to device pixels; for example, area (10, 20, 100, 50) raised to (10, 19, 100,
    // 51) at ratio 2 becomes (20, 38, 200, 102).
    ratio_ = painter->device()->devicePixelRatioF();
    shift_ = QPointF(painter->worldTransform().dx(), painter->worldTransform().dy());
    area_ = QRect(int(std::lround(area.x() * ratio_)), int(std::lround(area.y() * ratio_)),
                  int(std::lround(area.width() * ratio_)), int(std::lround(area.height() * ratio_)));
    QImage& picture = shared_picture();
    if (picture.width() < area_.width() || picture.height() < area_.height()) {
        // The picture grows to the larger of each side and never shrinks. A new one is zeroed, and
        // end keeps it zero by clearing every tile it paints.
        picture = QImage(std::max(picture.width(), area_.width()), std::max(picture.height(), area_.height()),
                         QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) return false;
        picture.fill(0);
    }
    picture_in_use = true;
    painter_ = painter;
    image_ = &picture;
    bits_ = picture.bits();  // once here: painting threads must not detach the picture
    stride_ = picture.bytesPerLine();
    // The tile count rounds up; for example, a width of 130 gives 3 tiles across.
    tiles_across_ = (area_.width() + kTile - 1) / kTile;
    dirty_.assign(std::size_t(tiles_across_) * std::size_t((area_.height() + kTile - 1) / kTile), false);
    return true;
}

int PixelCanvas::width() const { return area_.width(); }
int PixelCanvas::height() const { return area_.height(); }

void PixelCanvas::touch(int x0, int y0, int x1, int y1) {
    // Inclusive corners map to tile indices by division, and every caller here passes coordinates
    // already clipped to the area, which keeps the index inside dirty_.
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) dirty_[std::size_t(ty * tiles_across_ + tx)] = true;
}

void PixelCanvas::blend(const Sprite& sprite, int x, int y) { blend(sprite, x, y, 0, area_.width()); }

void PixelCanvas::blend(const Sprite& sprite, int x, int y, int from_column, int to_column) {
    if (sprite.rows_.empty()) return;
    // w is the smaller of the area width and to_column, and left is from_column but never below 0.
    const int w = std::min(area_.width(), to_column), h = area_.height(), left = std::max(from_column, 0);
    if (x >= w || y >= h || x + sprite.width_ <= left || y + sprite.height_ <= 0) return;
    uchar* bits = bits_;
    const qsizetype stride = stride_;
    const int px = x + sprite.padded_left_;
    // The fast path needs the padded columns inside [left, w) and the visible rows inside the area
    // height; blending the transparent padding changes nothing.
    if (px >= left && px + sprite.padded_width_ <= w && y + sprite.first_row_ >= 0 && y + sprite.last_row_ < h) {
        // Wholly inside: whole rows, four pixels at a time.
        const int pw = sprite.padded_width_;
        for (int r = sprite.first_row_; r <= sprite.last_row_; ++r)
            over_span(sprite.padded_.data() + qsizetype(r) * pw, reinterpret_cast<quint32*>(bits + (y + r) * stride) + px, pw);
        touch(px, y + sprite.first_row_, px + pw - 1, y + sprite.last_row_);
        return;
    }
    // Otherwise each visible row is clipped to the columns and the area rows, and only its
    // remaining span is blended.
    for (const Sprite::Row& r : sprite.rows_) {
        const int py = y + r.dy;
        if (py < 0 || py >= h) continue;
        // For example, x = -3, r.dx = 1, count 5 and left 0 give from 0 and to 3, starting 2
        // pixels into the row's stored pixels.
        const int from = std::max(x + r.dx, left), to = std::min(x + r.dx + r.count, w);
        if (from >= to) continue;
        over_span(sprite.pixels_.data() + r.first + (from - x - r.dx), reinterpret_cast<quint32*>(bits + py * stride) + from,
                  to - from);
    }
    // The sprite's whole clipped box is marked, rather than each row.
    touch(std::max(x, left), std::max(y, 0), std::min(x + sprite.width_, w) - 1, std::min(y + sprite.height_, h) - 1);
}

void PixelCanvas::blend_pixel(int x, int y, quint32 argb) {
    // argb 0 is fully transparent and would leave the pixel as it is.
    if (x < 0 || y < 0 || x >= area_.width() || y >= area_.height() || argb == 0) return;
    auto* d = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_) + x;
    *d = over(argb, *d);
    touch(x, y, x, y);
}

void PixelCanvas::blend_run(int x, int y, int step, const quint32* pixels, int count) {
    const int h = area_.height();
    if (x < 0 || x >= area_.width() || count <= 0) return;
    // t0 and t1 are the first and last indices whose rows fall in 0 to h - 1; for example, y = -2,
    // step 1, h 10 and count 5 give t0 2 and t1 4, which are rows 0 to 2.
    const int t0 = std::max(0, step > 0 ? -y : y - (h - 1));
    const int t1 = std::min(count - 1, step > 0 ? h - 1 - y : y);
    if (t1 < t0) return;
    // The stride is in pixels and is negative when the run goes up.
    const qsizetype stride = stride_ / 4 * step;
    quint32* d = reinterpret_cast<quint32*>(bits_ + qsizetype(y + step * t0) * stride_) + x;
    for (int t = t0; t <= t1; ++t, d += stride)
        if (pixels[t]) *d = over(pixels[t], *d);
    const int ya = y + step * t0, yb = y + step * t1;
    touch(x, std::min(ya, yb), x, std::max(ya, yb));
}

void PixelCanvas::end() {
    if (!painter_) return;
    painter_->save();
    painter_->resetTransform();  // the area is in unshifted pixels
    // The number of tile rows is recovered from the size of dirty_.
    const int rows = tiles_across_ ? int(dirty_.size()) / tiles_across_ : 0;
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < tiles_across_;) {
            if (!dirty_[std::size_t(ty * tiles_across_ + tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tiles_across_ && dirty_[std::size_t(ty * tiles_across_ + end)]) ++end;
            // Tiles at the right or bottom edge are cut to the area.
            const QRect source = QRect(tx * kTile, ty * kTile, (end - tx) * kTile, kTile) & QRect(QPoint(0, 0), area_.size());
            // Device pixels become logical units by dividing by ratio_; for example, ratio 2, area
            // x 20 and source x 64 give a target x of 42.
            const QRectF target((area_.x() + source.x()) / ratio_, (area_.y() + source.y()) / ratio_, source.width() / ratio_,
                                source.height() / ratio_);
            painter_->drawImage(target, *image_, QRectF(source));
            for (int y = source.top(); y <= source.bottom(); ++y)
                std::memset(image_->scanLine(y) + source.x() * 4, 0, std::size_t(source.width()) * 4);
            tx = end;
        }
    }
    painter_->restore();
    painter_ = nullptr;
    image_ = nullptr;
    // The picture is released last, after it is clear, so the next begin on this thread may use
    // it.
    picture_in_use = false;
}

}  // namespace corvane::chart
