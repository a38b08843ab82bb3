#include "common/upright_columns.h"

#include <algorithm>
#include <cmath>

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

UprightColumns::UprightColumns(std::vector<SegmentCurve*> members, std::shared_ptr<const Lines> lines)
    : lines_(std::move(lines)) {
    for (SegmentCurve* c : members) members_.emplace_back(c);
    painted_.assign(members_.size(), false);
}

bool UprightColumns::paintable(std::size_t m, const SegmentCurve* leader, QCPPainter* painter) const {
    const SegmentCurve* c = members_[m].data();
    if (!c || c->layer() != leader->layer() || c->keyAxis() != leader->keyAxis() || c->valueAxis() != leader->valueAxis())
        return false;
    const QPen pen = c->pen(), lead = leader->pen();
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 &&
           pen.capStyle() != Qt::RoundCap && pen.capStyle() == lead.capStyle() && thickness(pen) == thickness(lead) &&
           c->lineStyle() == QCPCurve::lsLine && !painter->antialiasing();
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
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (members_[m] && members_[m]->realVisibility() && !paintable(m, who, painter)) return false;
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
    const QPen pen = leader->pen();
    const int thick = thickness(pen);
    const double cap = pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0;
    const std::vector<double>& keys = lines_->keys;
    const std::vector<quint32>& first = lines_->first;
    const std::vector<double>& lo = lines_->lo;
    const std::vector<double>& hi = lines_->hi;
    const std::vector<quint8>& line_member = lines_->member;
    // The lines of the keys in range, with a margin of the line's width, as each curve takes them.
    const double margin = std::abs(key->pixelToCoord(0) - key->pixelToCoord(thick + 8.0));
    const std::size_t k0 = std::size_t(std::lower_bound(keys.begin(), keys.end(), key->range().lower - margin) - keys.begin());
    const std::size_t k1 = std::size_t(std::upper_bound(keys.begin(), keys.end(), key->range().upper + margin) - keys.begin());
    if (k1 <= k0 || first[k1] - first[k0] < worth_from) return false;

    const QRect area = key->axisRect()->rect() & value->axisRect()->rect();
    PixelCanvas canvas;
    if (!canvas.begin(painter, area) || canvas.ratio() != 1.0) return false;
    const QRectF clip = QRectF(area).adjusted(-4, -4, 4, 4);
    const LinearMap mk(key), mv(value);
    const int w = canvas.width(), h = canvas.height();
    // Column c (from 1 - thick) holds the rectangles whose left edge stands there.
    const std::size_t columns = std::size_t(w + thick - 1);
    owner_.assign(columns * std::size_t(h) + kSlack, 0);
    quint8* owner = owner_.data();
    // A hidden member's lines leave no mark.
    quint8 marks[256] = {};
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (members_[m] && members_[m]->realVisibility()) marks[m] = quint8(m + 1);
    for (std::size_t k = k0; k < k1; ++k) {
        const double x = mk(keys[k]);
        if (x < clip.left() || x > clip.right()) continue;
        const int c = canvas.device_x(round_px(x - thick / 2.0)) + thick - 1;
        if (c < 0 || c >= int(columns)) continue;
        quint8* column = owner + std::size_t(c) * std::size_t(h);
        for (quint32 i = first[k]; i < first[k + 1]; ++i) {
            const quint8 mark = marks[line_member[i]];
            if (!mark) continue;
            const double a = mv(lo[i]), b = mv(hi[i]);
            const double low = std::min(a, b), high = std::max(a, b);
            if (high < clip.top() || low > clip.bottom()) continue;
            const int y0 = round_px(std::max(low - cap, clip.top())), y1 = round_px(std::min(high + cap, clip.bottom()));
            if (y1 <= y0) continue;
            const int r0 = std::max(canvas.device_y(y0), 0), r1 = std::min(canvas.device_y(y0) + (y1 - y0), h);
            if (r1 > r0) raise(column + r0, r1 - r0, mark);
        }
    }
    std::vector<quint32> colours(members_.size() + 1, 0);
    for (std::size_t m = 0; m < members_.size(); ++m)
        if (members_[m]) colours[m + 1] = members_[m]->pen().color().rgba() | 0xff000000u;
    // Pixel column p shows the last member among the rectangles whose left edge stands within
    // a width to its left.
    column_.resize(std::size_t(h));
    for (int p = 0; p < w; ++p) {
        const quint8* from = owner + std::size_t(p) * std::size_t(h);
        int top = h, bottom = -1;
        for (int r = 0; r < h; ++r) {
            quint8 v = from[r];
            for (int j = 1; j < thick; ++j) v = std::max(v, from[std::size_t(j) * std::size_t(h) + std::size_t(r)]);
            column_[std::size_t(r)] = colours[v];
            if (v) {
                top = std::min(top, r);
                bottom = r;
            }
        }
        if (bottom >= top) canvas.blend_run(p, top, 1, column_.data() + top, bottom - top + 1);
    }
    return true;
}

}  // namespace corvane::chart
