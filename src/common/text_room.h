#pragma once
// The room the texts of one choice take on a plot: texts that would touch one taken before them
// are left out, so that zoomed out the marks of neighbouring patients thin out instead of
// printing on each other.
#include <QRect>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace corvane::chart {

// A text's box as tested against the others, half a pixel inside its rectangle: texts that only
// touch may stand.
struct TakenBox {
    double left, top, right, bottom;
    static TakenBox of(double x, double y, double width, double height) {
        return {x + 0.5, y + 0.5, (x + width) - 0.5, (y + height) - 0.5};
    }
    bool empty() const { return !(left < right && top < bottom); }
};

class TextRoom {
public:
    // Empty, for texts around the given area (a text further out counts at its border).
    void reset(const QRect& reach);

    // Places drawn on (position, style and text of a mark) count once within a group: a whole
    // choice, or one pixel column when marks come column by column, so that the table stays
    // small and in the cache.
    void start_group();
    Q_ALWAYS_INLINE bool first_time(quint64 place);

    // Whether the text surely meets one taken: some pixel lies wholly inside both. Zoomed out,
    // most texts are turned away here at one look. (Both asked for every mark: inline.)
    Q_ALWAYS_INLINE bool blocked(const TakenBox& r) const;
    // Takes the text's room unless it meets a text taken; an empty text meets nothing.
    bool take(const TakenBox& r);

private:
    // The map's pixels wholly inside a box: columns [x0, x1), rows [y0, y1).
    struct Span {
        int x0, x1, y0, y1;
    };
    Q_ALWAYS_INLINE Span inside(const TakenBox& r) const;
    // The bits of rows [y0, y1) in the word w of a column.
    static inline quint64 rows_in_word(int y0, int y1, std::size_t w);
    void grow_seen();
    int cell_x(double at) const;
    int cell_y(double at) const;

    static constexpr double kCell = 16;
    int cells_x_ = 0, cells_y_ = 0;
    double left_ = 0, top_ = 0;  // the map's top-left corner, on the plot
    int map_w_ = 0, map_h_ = 0;
    std::size_t words_ = 0;       // per column of the map
    std::vector<std::vector<TakenBox>> taken_;  // the texts taken, by cell
    std::vector<quint64> under_;  // the pixels wholly inside them, a bit each, column by column

    std::vector<quint64> seen_keys_;
    std::vector<quint32> seen_stamp_;
    std::vector<quint64> group_keys_;  // the places of the current group, for a larger table
    quint32 stamp_ = 0;
};

namespace detail {
// floor and ceil of a value well within int's range, without a library call.
inline int floor_int(double v) {
    const int i = int(v);
    return i - int(v < double(i));
}
inline int ceil_int(double v) {
    const int i = int(v);
    return i + int(v > double(i));
}
}  // namespace detail

Q_ALWAYS_INLINE TextRoom::Span TextRoom::inside(const TakenBox& r) const {
    using detail::ceil_int, detail::floor_int;
    return Span{std::max(0, ceil_int(r.left - left_)), std::min(map_w_, floor_int(r.right - left_)), std::max(0, ceil_int(r.top - top_)),
                std::min(map_h_, floor_int(r.bottom - top_))};
}

inline quint64 TextRoom::rows_in_word(int y0, int y1, std::size_t w) {
    const int lo = std::max(y0 - int(w) * 64, 0), hi = std::min(y1 - int(w) * 64, 64);
    if (lo >= hi) return 0;
    return (hi == 64 ? ~quint64(0) : (quint64(1) << hi) - 1) & ~((quint64(1) << lo) - 1);
}

Q_ALWAYS_INLINE bool TextRoom::blocked(const TakenBox& r) const {
    if (r.empty()) return false;
    const Span s = inside(r);
    if (s.x0 >= s.x1 || s.y0 >= s.y1) return false;
    for (std::size_t w = std::size_t(s.y0) / 64; w <= std::size_t(s.y1 - 1) / 64; ++w) {
        const quint64 rows = rows_in_word(s.y0, s.y1, w);
        for (int x = s.x0; x < s.x1; ++x)
            if (under_[std::size_t(x) * words_ + w] & rows) return true;
    }
    return false;
}

Q_ALWAYS_INLINE bool TextRoom::first_time(quint64 key) {
    if (2 * (group_keys_.size() + 1) > seen_keys_.size()) grow_seen();
    const std::size_t mask = seen_keys_.size() - 1;
    std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (seen_stamp_[i] == stamp_) {
        if (seen_keys_[i] == key) return false;
        i = (i + 1) & mask;
    }
    seen_stamp_[i] = stamp_;
    seen_keys_[i] = key;
    group_keys_.push_back(key);
    return true;
}

}  // namespace corvane::chart
