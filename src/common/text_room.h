#pragma once
// The room the texts of one choice take on a plot: texts that would touch one taken before them
// are left out, so that zoomed out the marks of neighbouring patients thin out instead of
// printing on each other.
#include <QRect>
#include <QtGlobal>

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
    bool first_time(quint64 place);

    // Whether the text surely meets one taken: some pixel lies wholly inside both. Zoomed out,
    // most texts are turned away here at one look.
    bool blocked(const TakenBox& r) const;
    // Takes the text's room unless it meets a text taken; an empty text meets nothing.
    bool take(const TakenBox& r);
    // The right edge of the texts taken, or -infinity.
    double rightmost() const { return rightmost_; }

private:
    // The map's pixels wholly inside a box: columns [x0, x1), rows [y0, y1).
    struct Span {
        int x0, x1, y0, y1;
    };
    Span inside(const TakenBox& r) const;
    int cell_x(double at) const;
    int cell_y(double at) const;

    static constexpr double kCell = 16;
    int cells_x_ = 0, cells_y_ = 0;
    double left_ = 0, top_ = 0;  // the map's top-left corner, on the plot
    int map_w_ = 0, map_h_ = 0;
    std::size_t words_ = 0;       // per column of the map
    std::vector<std::vector<TakenBox>> taken_;  // the texts taken, by cell
    std::vector<quint64> under_;  // the pixels wholly inside them, a bit each, column by column
    double rightmost_ = 0;

    std::vector<quint64> seen_keys_;
    std::vector<quint32> seen_stamp_;
    std::vector<quint64> group_keys_;  // the places of the current group, for a larger table
    quint32 stamp_ = 0;
};

}  // namespace corvane::chart
