#pragma once
// What the PDF layer hands out: characters with their boxes and ruling lines, in page
// coordinates (points, origin at the top-left corner of the page, y growing downwards).
#include <string>
#include <vector>

namespace corvane::smpc {

struct Rect {
    double x0 = 0, top = 0, x1 = 0, bottom = 0;

    double width() const { return x1 - x0; }
    double height() const { return bottom - top; }
    double centre_x() const { return (x0 + x1) / 2; }
    double centre_y() const { return (top + bottom) / 2; }
    // Grows to cover `b` as well.
    void expand(const Rect& b) {
        x0 = x0 < b.x0 ? x0 : b.x0;
        top = top < b.top ? top : b.top;
        x1 = x1 > b.x1 ? x1 : b.x1;
        bottom = bottom > b.bottom ? bottom : b.bottom;
    }
    bool operator==(const Rect&) const = default;
};

// One printed character. Characters come in the order MuPDF gives them; those of one of its
// text lines share a `fragment` number.
struct PdfChar {
    char32_t code = 0;
    Rect box;
    double baseline = 0;  // y of the glyph's origin
    double size = 0;      // font size in points
    int fragment = 0;
    bool upright = true;  // written left to right on a horizontal baseline
};

// A drawn horizontal or vertical line: a stroked segment or a thin filled rectangle.
struct RulingLine {
    double x0 = 0, top = 0, x1 = 0, bottom = 0;
    bool horizontal = true;
};

struct PdfPage {
    int number = 0;  // counted from 1
    double width = 0, height = 0;
    std::vector<PdfChar> chars;
    std::vector<RulingLine> rulings;
    std::vector<Rect> images;  // where pictures are drawn (read with the ruling lines)
};

}  // namespace corvane::smpc
