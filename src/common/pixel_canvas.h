#pragma once
// Thousands of small things (text marks, markers, thin dashed lines) painted straight into a
// picture of the plot area, which then goes onto the chart in one step: a separate QPainter call
// for each costs far more than the few pixels it paints. Colours blend as QPainter blends them
// (premultiplied "source over"), so the chart looks the same either way.
#include <qcustomplot.h>

#include <QImage>

#include <vector>

namespace corvane::chart {

// std::lround without a library call (ties away from zero), for pixel positions.
inline int round_px(double v) { return v >= 0 ? int(v + 0.5) : -int(0.5 - v); }

// An axis's coordToPixel for a linear axis as origin + (coord - lower) * scale, without a call
// per point.
struct LinearMap {
    double lower = 0, origin = 0, scale = 1;
    LinearMap() = default;
    explicit LinearMap(const QCPAxis* a) {
        const QCPRange r = a->range();
        lower = r.lower;
        origin = a->coordToPixel(r.lower);
        scale = (a->coordToPixel(r.upper) - origin) / (r.upper - r.lower);
    }
    double operator()(double c) const { return origin + (c - lower) * scale; }
};

// Premultiplied ARGB "source over", rounded as QPainter rounds.
inline quint32 premultiplied_over(quint32 src, quint32 dst) {
    const quint32 rest = 255 - (src >> 24);
    if (rest == 0) return src;
    quint32 rb = (dst & 0x00ff00ffu) * rest;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 ag = ((dst >> 8) & 0x00ff00ffu) * rest;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return src + (rb | ag);
}

// dst[i] = colour over dst[i] for n pixels: what QPainter leaves where it fills with a solid
// translucent colour (premultiplied ARGB).
void fill_over(quint32* dst, int n, quint32 colour);
// The same over a rectangle of rows pixels by width pixels, each row stride pixels after the one
// before. The 8 pixels from the start of each row must be readable and writable (those past the
// width come back as they were): the rectangle stands 8 pixels or more from the picture's end.
void fill_over_rect(quint32* first, qsizetype stride, int rows, int width, quint32 colour);

// A small picture kept as its visible pixels only (premultiplied ARGB), in device pixels.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(const QImage& picture);
    bool empty() const { return rows_.empty(); }

private:
    friend class PixelCanvas;
    struct Row {  // the row's pixels from its first to its last visible one
        int dy, dx, count;
        std::size_t first;  // in pixels_
    };
    std::vector<Row> rows_;
    std::vector<quint32> pixels_;
    int width_ = 0, height_ = 0;
    // The visible columns of the rows, padded with transparent pixels to a width of whole groups
    // of four (which leave what is below as it was): painted four pixels at a time, with no
    // remainder. They start padded_left_ pixels from the sprite's left edge.
    std::vector<quint32> padded_;
    int padded_left_ = 0, padded_width_ = 0, first_row_ = 0, last_row_ = -1;
};

// One drawing into the picture: begin, paint, end. Only one is open at a time (the picture is
// shared); a second begin while one is open, or a painter that is not a plain raster painter
// (PDF, printing, a scaled export), answers false and the caller paints as before.
class PixelCanvas {
public:
    // Below about this many small things, QPainter is quicker than a picture put on in one step.
    static constexpr std::size_t kWorthFrom = 1500;

    PixelCanvas() = default;
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;
    ~PixelCanvas();

    bool begin(QCPPainter* painter, QRect area);
    // Device pixels per logical pixel of the painter.
    qreal ratio() const { return ratio_; }
    // The device pixel of a logical position (as the painter would place it, shift included),
    // relative to the area's corner.
    int device_x(double logical_x) const { return round_px((logical_x + shift_.x()) * ratio_) - area_.x(); }
    int device_y(double logical_y) const { return round_px((logical_y + shift_.y()) * ratio_) - area_.y(); }

    // The sprite with its top-left corner at a device pixel of the area.
    void blend(const Sprite& sprite, int x, int y);
    // The same, only the columns [from_column, to_column) of it. Two threads may paint at once
    // on either side of a column that is a multiple of kTile (their tiles are apart).
    void blend(const Sprite& sprite, int x, int y, int from_column, int to_column);
    // One pixel, premultiplied ARGB, at a device pixel of the area; outside is ignored.
    void blend_pixel(int x, int y, quint32 argb);
    // A run of pixels up or down one column: pixels[t] at (x, y + step * t), step 1 or -1;
    // rows outside the area are left out.
    void blend_run(int x, int y, int step, const quint32* pixels, int count);
    int width() const;
    int height() const;
    // The column on a tile's edge nearest the middle of the area (0 when narrow): two threads may
    // paint on either side of it at once.
    int middle_column() const { return width() / 2 / kTile * kTile; }
    // Paints what was drawn onto the painter and leaves the picture clear for the next drawing.
    void end();

private:
    void touch(int x0, int y0, int x1, int y1);
    QCPPainter* painter_ = nullptr;
    QImage* image_ = nullptr;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect area_;
    qreal ratio_ = 1;
    QPointF shift_;  // the painter's translation, in logical pixels
    // Tiles painted on, so that only they go onto the chart and are cleared afterwards.
public:
    static constexpr int kTile = 64;

private:
    int tiles_across_ = 0;
    std::vector<quint8> dirty_;  // bytes: two threads may paint the columns of different tiles
};

}  // namespace corvane::chart
