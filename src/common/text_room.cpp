/*
 * Tracks which parts of the plot texts already occupy: boxes sorted into 16-pixel cells for the
 * exact overlap test in take, a bitmap of pixels wholly inside them for the quick test in blocked,
 * and a stamped hash table of places for first_time. reset must come before each choice;
 * start_group clears only the places.
 */
#include "common/text_room.h"

#include <algorithm>
#include <cmath>

namespace corvane::chart {

void TextRoom::reset(const QRect& reach) {
    // One cell of margin on each side plus one for the remainder: a reach 1000 wide gives 1000 /
    // 16 + 3 = 65 cells, starting 16 pixels left of it.
    cells_x_ = reach.width() / int(kCell) + 3;
    cells_y_ = reach.height() / int(kCell) + 3;
    left_ = reach.left() - kCell;
    top_ = reach.top() - kCell;
    taken_.resize(std::size_t(cells_x_) * std::size_t(cells_y_));
    for (auto& cell : taken_) cell.clear();
    map_w_ = cells_x_ * int(kCell);
    map_h_ = cells_y_ * int(kCell);
    words_ = std::size_t(map_h_ + 63) / 64;
    under_.assign(std::size_t(map_w_) * words_, 0);
    start_group();
}

void TextRoom::start_group() {
    if (seen_keys_.empty()) {
        seen_keys_.assign(1024, 0);
        seen_stamp_.assign(1024, 0);
        stamp_ = 0;
    }
    // Raising the stamp frees every slot at once; only on wrapping are the stamps zeroed.
    if (++stamp_ == 0) {  // wrapped: every slot free again
        std::fill(seen_stamp_.begin(), seen_stamp_.end(), 0);
        stamp_ = 1;
    }
    group_keys_.clear();
}

void TextRoom::grow_seen() {
    // Half full: twice the room, with the group's places again.
    seen_keys_.assign(2 * seen_keys_.size(), 0);
    seen_stamp_.assign(seen_keys_.size(), 0);
    stamp_ = 1;
    const std::vector<quint64> again = std::move(group_keys_);
    group_keys_.clear();
    for (const quint64 k : again) first_time(k);
}

int TextRoom::cell_x(double at) const { return std::clamp(detail::floor_int((at - left_) / kCell), 0, cells_x_ - 1); }
int TextRoom::cell_y(double at) const { return std::clamp(detail::floor_int((at - top_) / kCell), 0, cells_y_ - 1); }

bool TextRoom::take(const TakenBox& r) {
    if (r.empty()) return true;  // as QRectF::intersects
    const int x0 = cell_x(r.left), x1 = cell_x(r.right), y0 = cell_y(r.top), y1 = cell_y(r.bottom);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (const TakenBox& k : taken_[std::size_t(cy * cells_x_ + cx)])
                if (k.left < r.right && r.left < k.right && k.top < r.bottom && r.top < k.bottom) return false;
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) taken_[std::size_t(cy * cells_x_ + cx)].push_back(r);
    // Rows [60, 70) set bits 60 to 63 of word 0 and bits 0 to 5 of word 1.
    const Span s = inside(r);
    if (s.y0 < s.y1)
        for (std::size_t w = std::size_t(s.y0) / 64; w <= std::size_t(s.y1 - 1) / 64; ++w) {
            const quint64 rows = rows_in_word(s.y0, s.y1, w);
            for (int x = s.x0; x < s.x1; ++x) under_[std::size_t(x) * words_ + w] |= rows;
        }
    return true;
}

}  // namespace corvane::chart
