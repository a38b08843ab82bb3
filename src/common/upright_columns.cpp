#include "common/upright_columns.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <future>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/pixel_canvas.h"
#include "common/segment_curves.h"

namespace corvane::chart {

std::size_t UprightColumns::worth_from = 40000;

namespace {

int thickness(const QPen& pen) { return line_thickness(pen.widthF()); }

// Bytes that come after a column's last row, so that a run may be raised 16 bytes at a time.
constexpr std::size_t kSlack = 16;

// to[i] = max(to[i], mark) for n bytes.
inline void raise(quint8* to, int n, quint8 mark) {
#if defined(__SSE2__)
    // 16 at a time; the last few with a vector that is 0 past the run, which leaves the bytes
    // after it (the slack, or the next column) as they are.
    const __m128i m = _mm_set1_epi8(char(mark));
    for (; n >= 16; n -= 16, to += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)), m));
    if (n > 0) {
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i part = _mm_and_si128(_mm_cmplt_epi8(lanes, _mm_set1_epi8(char(n))), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)), part));
    }
#else
    for (int i = 0; i < n; ++i) to[i] = std::max(to[i], mark);
#endif
}

}  // namespace

void UprightColumns::Lines::add(int m, double key, double line_lo, double line_hi) {
    if (keys.empty() || key != keys.back()) {
        keys.push_back(key);
        first.push_back(first.back());
    }
    ++first.back();
    lo.push_back(line_lo);
    hi.push_back(line_hi);
    member.push_back(quint8(m));
}

void UprightColumns::Lines::finish(std::size_t members) {
    member_first.assign(members + 1, 0);
    for (const quint8 m : member) ++member_first[std::size_t(m) + 1];
    for (std::size_t m = 0; m < members; ++m) member_first[m + 1] += member_first[m];
    by_member.resize(member.size());
    member_key.resize(member.size());
    std::vector<quint32> next(member_first.begin(), member_first.end() - 1);
    for (std::size_t k = 0; k + 1 < first.size(); ++k)
        for (quint32 i = first[k]; i < first[k + 1]; ++i) {
            const quint32 at = next[member[i]]++;
            by_member[at] = i;
            member_key[at] = keys[k];
        }
}

UprightColumns::UprightColumns(std::vector<SegmentCurve*> members, std::shared_ptr<const Lines> lines)
    : lines_(std::move(lines)) {
    for (SegmentCurve* c : members) members_.emplace_back(c);
    painted_.assign(members_.size(), false);
}

UprightColumns::Way UprightColumns::way(const SegmentCurve* leader, QCPPainter* painter) const {
    if (painter->antialiasing()) return Way::none;
    const QPen lead = leader->pen();
    bool owners = true;
    for (const auto& c : members_) {
        if (!c || !c->realVisibility()) continue;
        if (c->layer() != leader->layer() || c->keyAxis() != leader->keyAxis() || c->valueAxis() != leader->valueAxis() ||
            c->lineStyle() != QCPCurve::lsLine)
            return Way::none;
        const QPen pen = c->pen();
        if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.capStyle() == Qt::RoundCap)
            return Way::none;
        owners = owners && pen.color().alpha() == 255 && pen.capStyle() == lead.capStyle() && thickness(pen) == thickness(lead);
    }
    return owners ? Way::owners : Way::blended;
}

bool UprightColumns::painted(const SegmentCurve* who, QCPPainter* painter) {
    std::size_t me = members_.size(), leader = members_.size();
    for (std::size_t m = 0; m < members_.size(); ++m) {
        if (members_[m] == who) me = m;
        if (leader == members_.size() && members_[m] && members_[m]->realVisibility()) leader = m;
    }
    if (me == members_.size()) return false;
    if (me != leader) return painted_[me];
    // The first member shown paints the group, or nobody does: one that cannot be painted with
    // the others would be drawn after members that come after it.
    std::fill(painted_.begin(), painted_.end(), false);
    if (!paint(painter, who)) return false;
    for (std::size_t m = 0; m < members_.size(); ++m) painted_[m] = members_[m] && members_[m]->realVisibility();
    return true;
}

bool UprightColumns::paint(QCPPainter* painter, const SegmentCurve* leader) {
    QCPAxis* key = leader->keyAxis();
    QCPAxis* value = leader->valueAxis();
    if (!key || !value || !key->axisRect() || key->orientation() != Qt::Horizontal || key->scaleType() != QCPAxis::stLinear ||
        value->scaleType() != QCPAxis::stLinear || !lines_ || lines_->keys.empty())
        return false;
    const Way how = way(leader, painter);
    if (how == Way::none) return false;
    // The lines of the keys in range, with a margin of the widest line, as each curve takes them.
    int widest = 1;
    for (const auto& c : members_)
        if (c && c->realVisibility()) widest = std::max(widest, thickness(c->pen()));
    const double margin = std::abs(key->pixelToCoord(0) - key->pixelToCoord(widest + 8.0));
    const std::vector<double>& keys = lines_->keys;
    const std::size_t k0 = std::size_t(std::lower_bound(keys.begin(), keys.end(), key->range().lower - margin) - keys.begin());
    const std::size_t k1 = std::size_t(std::upper_bound(keys.begin(), keys.end(), key->range().upper + margin) - keys.begin());
    if (k1 <= k0 || lines_->first[k1] - lines_->first[k0] < worth_from) return false;
    return how == Way::owners ? paint_owners(painter, leader, k0, k1) : paint_blended(painter, leader);
}

bool UprightColumns::paint_owners(QCPPainter* painter, const SegmentCurve* leader, std::size_t k0, std::size_t k1) {
    QCPAxis* key = leader->keyAxis();
    QCPAxis* value = leader->valueAxis();
    const QPen pen = leader->pen();
    const int thick = thickness(pen);
    const double cap = pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0;
    const std::vector<double>& keys = lines_->keys;
    const std::vector<quint32>& first = lines_->first;
    const std::vector<double>& lo = lines_->lo;
    const std::vector<double>& hi = lines_->hi;
    const std::vector<quint8>& line_member = lines_->member;
    const QRect area = key->axisRect()->rect() & value->axisRect()->rect();
    PixelCanvas canvas;
    if (!canvas.begin(painter, area) || canvas.ratio() != 1.0) return false;
    const QRectF clip = QRectF(area).adjusted(-4, -4, 4, 4);
    const LinearMap mk(key), mv(value);
    const int w = canvas.width(), h = canvas.height();
    // Column c (from 1 - thick) holds the rectangles whose left edge stands there; each column
    // has bytes to spare after it, so that a run raised 16 bytes at a time stays in its column.
    const std::size_t columns = std::size_t(w + thick - 1), column_bytes = std::size_t(h) + kSlack;
    owner_.assign(columns * column_bytes, 0);
    quint8* owner = owner_.data();
    // A hidden member's lines leave no mark.
    quint8 marks[256] = {};
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (members_[m] && members_[m]->realVisibility()) marks[m] = quint8(m + 1);
    const auto column_of = [&](std::size_t k) { return canvas.device_x(round_px(mk(keys[k]) - thick / 2.0)) + thick - 1; };
    const auto raise_keys = [&](std::size_t from_key, std::size_t to_key) {
        for (std::size_t k = from_key; k < to_key; ++k) {
            const double x = mk(keys[k]);
            if (x < clip.left() || x > clip.right()) continue;
            const int c = column_of(k);
            if (c < 0 || c >= int(columns)) continue;
            quint8* column = owner + std::size_t(c) * column_bytes;
            for (quint32 i = first[k]; i < first[k + 1]; ++i) {
                const quint8 mark = marks[line_member[i]];
                if (!mark) continue;
                int y0 = 0, y1 = 0;
                if (!upright_rows(mv(lo[i]), mv(hi[i]), cap, clip, y0, y1)) continue;
                const int r0 = std::max(canvas.device_y(y0), 0), r1 = std::min(canvas.device_y(y0) + (y1 - y0), h);
                if (r1 > r0) raise(column + r0, r1 - r0, mark);
            }
        }
    };
    std::vector<quint32> colours(members_.size() + 1, 0);
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (members_[m]) colours[m + 1] = members_[m]->pen().color().rgba() | 0xff000000u;
    // Pixel column p shows the last member among the rectangles whose left edge stands within
    // a width to its left.
    const auto colour_columns = [&](int from_pixel, int to_pixel, std::vector<quint32>& pixels) {
        pixels.resize(std::size_t(h));
        for (int p = from_pixel; p < to_pixel; ++p) {
            const quint8* from = owner + std::size_t(p) * column_bytes;
            int top = h, bottom = -1;
            for (int r = 0; r < h; ++r) {
                quint8 v = from[r];
                for (int j = 1; j < thick; ++j) v = std::max(v, from[std::size_t(j) * column_bytes + std::size_t(r)]);
                pixels[std::size_t(r)] = colours[v];
                if (v) {
                    top = std::min(top, r);
                    bottom = r;
                }
            }
            if (bottom >= top) canvas.blend_run(p, top, 1, pixels.data() + top, bottom - top + 1);
        }
    };
    // Two halves at once on two threads: the keys of the left and of the right columns, then the
    // pixel columns on either side of a tile's edge (the canvas keeps its tiles apart).
    const int middle = canvas.middle_column();
    if (mk.scale > 0 && middle > 0) {
        std::size_t split = k0, past = k1;
        while (split < past) {
            const std::size_t mid = split + (past - split) / 2;
            if (column_of(mid) < middle) split = mid + 1;
            else past = mid;
        }
        auto left = std::async(std::launch::async, raise_keys, k0, split);
        raise_keys(split, k1);
        left.get();
        std::vector<quint32> left_pixels;
        auto left_colours = std::async(std::launch::async, colour_columns, 0, middle, std::ref(left_pixels));
        colour_columns(middle, w, column_);
        left_colours.get();
    } else {
        raise_keys(k0, k1);
        colour_columns(0, w, column_);
    }
    return true;
}

bool UprightColumns::paint_blended(QCPPainter* painter, const SegmentCurve* leader) {
    // Straight into a copy of the pixels below: a raster picture, drawn at one device pixel per
    // pixel and moved by whole pixels.
    QPaintDevice* device = painter->device();
    if (!device || (device->devType() != QInternal::Pixmap && device->devType() != QInternal::Image)) return false;
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching) ||
        !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster || device->devicePixelRatioF() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() < 1.0)
        return false;
    const QTransform shift = painter->worldTransform();
    if (shift.type() > QTransform::TxTranslate || shift.dx() != std::floor(shift.dx()) || shift.dy() != std::floor(shift.dy()))
        return false;
    const int dx = int(shift.dx()), dy = int(shift.dy());
    QRect bounds(0, 0, device->width(), device->height());  // device pixels the painter may touch
    if (painter->hasClipping()) {
        const QRegion clip = painter->clipRegion();
        if (clip.rectCount() != 1) return false;
        bounds &= clip.boundingRect().translated(dx, dy);
    }
    if (bounds.isEmpty()) return true;

    QImage below = device->devType() == QInternal::Pixmap ? static_cast<QPixmap*>(device)->copy(bounds).toImage()
                                                          : static_cast<QImage*>(device)->copy(bounds);
    if (below.format() != QImage::Format_ARGB32_Premultiplied || below.size() != bounds.size()) return false;
    const qsizetype stride = below.bytesPerLine() / 4;
    quint32* const bits = reinterpret_cast<quint32*>(below.bits());

    QCPAxis* key = leader->keyAxis();
    QCPAxis* value = leader->valueAxis();
    const LinearMap mk(key), mv(value);
    const QRectF clip = QRectF(key->axisRect()->rect() & value->axisRect()->rect()).adjusted(-4, -4, 4, 4);
    const QCPRange range = key->range();
    const std::vector<double>& lo = lines_->lo;
    const std::vector<double>& hi = lines_->hi;
    // Member after member, each line filled as its curve fills it (the colour laid once on
    // every pixel of its rectangle), cut to the bounds. A curve's lines share a colour, so
    // their order among themselves does not matter.
    struct Shown {
        quint32 colour;
        int thick;
        double cap;
        std::size_t from, to;  // its lines in range, in lines_->by_member
    };
    std::vector<Shown> shown;
    const auto keys_begin = lines_->member_key.begin();
    for (std::size_t m = 0; m < members_.size(); ++m) {
        const SegmentCurve* c = members_[m].data();
        if (!c || !c->realVisibility()) continue;
        const QPen pen = c->pen();
        Shown s{0, thickness(pen), pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0, 0, 0};
        {
            // The colour exactly as the painter fills with it (premultiplied, rounded its way).
            QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
            one.fill(0);
            QPainter p(&one);
            p.fillRect(QRect(0, 0, 1, 1), pen.brush());
            p.end();
            s.colour = reinterpret_cast<const quint32*>(one.constScanLine(0))[0];
        }
        const double margin = std::abs(key->pixelToCoord(0) - key->pixelToCoord(s.thick + 8.0));
        s.from = std::size_t(std::lower_bound(keys_begin + lines_->member_first[m], keys_begin + lines_->member_first[m + 1],
                                              range.lower - margin) - keys_begin);
        s.to = std::size_t(std::upper_bound(keys_begin + qsizetype(s.from), keys_begin + lines_->member_first[m + 1],
                                            range.upper + margin) - keys_begin);
        shown.push_back(s);
    }
    // In bands of columns small enough to stay in the cache while every member passes over them;
    // the bands are apart, so the two halves of them are painted at once on two threads.
    constexpr int kBand = 128;
    const int right = bounds.right() + 1;
    const auto paint_bands = [&](int parity) {
        for (int band = bounds.left() + parity * kBand; band < right; band += 2 * kBand) {
            const int band_end = std::min(band + kBand, right);
            for (const Shown& s : shown) {
                const double ka = key->pixelToCoord(band - dx - s.thick - 2.0), kb = key->pixelToCoord(band_end - dx + s.thick + 2.0);
                const std::size_t from =
                    std::size_t(std::lower_bound(keys_begin + qsizetype(s.from), keys_begin + qsizetype(s.to), std::min(ka, kb)) - keys_begin);
                const std::size_t to =
                    std::size_t(std::upper_bound(keys_begin + qsizetype(from), keys_begin + qsizetype(s.to), std::max(ka, kb)) - keys_begin);
                for (std::size_t j = from; j < to; ++j) {
                    const double x = mk(lines_->member_key[j]);
                    if (x < clip.left() || x > clip.right()) continue;
                    const quint32 i = lines_->by_member[j];
                    int y0 = 0, y1 = 0;
                    if (!upright_rows(mv(lo[i]), mv(hi[i]), s.cap, clip, y0, y1)) continue;
                    const int r0 = std::max(y0 + dy, bounds.top()), r1 = std::min(y1 + dy, bounds.bottom() + 1);
                    const int x0 = round_px(x - s.thick / 2.0) + dx;
                    const int c0 = std::max(x0, band), c1 = std::min(x0 + s.thick, band_end);
                    if (r1 <= r0 || c1 <= c0) continue;
                    quint32* corner = bits + qsizetype(r0 - bounds.top()) * stride + (c0 - bounds.left());
                    // Eight pixels at a time only where they all stand in this band.
                    if (c0 + 8 <= band_end) {
                        fill_over_rect(corner, stride, r1 - r0, c1 - c0, s.colour);
                    } else {
                        for (int r = r0; r < r1; ++r, corner += stride) fill_over(corner, c1 - c0, s.colour);
                    }
                }
            }
        }
    };
    if (bounds.width() > kBand) {
        auto other = std::async(std::launch::async, paint_bands, 1);
        paint_bands(0);
        other.get();
    } else {
        paint_bands(0);
    }
    painter->save();
    painter->resetTransform();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(bounds.topLeft(), below);
    painter->restore();
    return true;
}

}  // namespace corvane::chart
