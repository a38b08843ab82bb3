#include "common/pixel_canvas.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane::chart {

namespace {

// The picture behind every canvas of this thread, transparent between two drawings.
QImage& shared_picture() {
    thread_local QImage picture;
    return picture;
}
thread_local bool picture_in_use = false;

// x * a / 255 on each of the four channels, rounded.
inline quint32 scale_channels(quint32 x, quint32 a) {
    quint32 rb = (x & 0x00ff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    quint32 ag = ((x >> 8) & 0x00ff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied "source over".
inline quint32 over(quint32 src, quint32 dst) {
    const quint32 rest = 255 - (src >> 24);
    return rest == 0 ? src : src + scale_channels(dst, rest);
}

}  // namespace

Sprite::Sprite(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    width_ = img.width();
    height_ = img.height();
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (row[x] != 0) pixels_.push_back({x, y, row[x]});
    }
}

PixelCanvas::~PixelCanvas() {
    if (painter_) end();
}

bool PixelCanvas::begin(QCPPainter* painter, const QRect& area) {
    if (picture_in_use || !painter || !painter->isActive() || !painter->device() || area.isEmpty()) return false;
    if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->modes().testFlag(QCPPainter::pmNoCaching)) return false;
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster) return false;
    // QCPPainter shifts by half a pixel while antialiasing; anything more than a shift is not ours.
    if (painter->worldTransform().type() > QTransform::TxTranslate || painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->opacity() < 1.0)
        return false;
    ratio_ = painter->device()->devicePixelRatioF();
    shift_ = QPointF(painter->worldTransform().dx(), painter->worldTransform().dy());
    area_ = QRect(int(std::lround(area.x() * ratio_)), int(std::lround(area.y() * ratio_)),
                  int(std::lround(area.width() * ratio_)), int(std::lround(area.height() * ratio_)));
    QImage& picture = shared_picture();
    if (picture.width() < area_.width() || picture.height() < area_.height()) {
        picture = QImage(std::max(picture.width(), area_.width()), std::max(picture.height(), area_.height()),
                         QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) return false;
        picture.fill(0);
    }
    picture_in_use = true;
    painter_ = painter;
    image_ = &picture;
    dirty_x0_ = dirty_y0_ = 0;
    dirty_x1_ = dirty_y1_ = -1;
    return true;
}

int PixelCanvas::device_x(double logical_x) const { return int(std::lround((logical_x + shift_.x()) * ratio_)) - area_.x(); }
int PixelCanvas::device_y(double logical_y) const { return int(std::lround((logical_y + shift_.y()) * ratio_)) - area_.y(); }
int PixelCanvas::width() const { return area_.width(); }
int PixelCanvas::height() const { return area_.height(); }

void PixelCanvas::touch(int x0, int y0, int x1, int y1) {
    if (dirty_x1_ < dirty_x0_) {
        dirty_x0_ = x0, dirty_y0_ = y0, dirty_x1_ = x1, dirty_y1_ = y1;
        return;
    }
    dirty_x0_ = std::min(dirty_x0_, x0);
    dirty_y0_ = std::min(dirty_y0_, y0);
    dirty_x1_ = std::max(dirty_x1_, x1);
    dirty_y1_ = std::max(dirty_y1_, y1);
}

void PixelCanvas::blend(const Sprite& sprite, int x, int y) {
    if (sprite.pixels_.empty()) return;
    const int w = area_.width(), h = area_.height();
    if (x >= w || y >= h || x + sprite.width_ <= 0 || y + sprite.height_ <= 0) return;
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    const bool inside = x >= 0 && y >= 0 && x + sprite.width_ <= w && y + sprite.height_ <= h;
    for (const Sprite::Pixel& p : sprite.pixels_) {
        const int px = x + p.dx, py = y + p.dy;
        if (!inside && (px < 0 || py < 0 || px >= w || py >= h)) continue;
        auto* d = reinterpret_cast<quint32*>(bits + py * stride) + px;
        *d = over(p.argb, *d);
    }
    touch(std::max(x, 0), std::max(y, 0), std::min(x + sprite.width_, w) - 1, std::min(y + sprite.height_, h) - 1);
}

void PixelCanvas::blend_pixel(int x, int y, quint32 argb) {
    if (x < 0 || y < 0 || x >= area_.width() || y >= area_.height() || argb == 0) return;
    auto* d = reinterpret_cast<quint32*>(image_->scanLine(y)) + x;
    *d = over(argb, *d);
    touch(x, y, x, y);
}

void PixelCanvas::blend_run(int x, int y, int step, const quint32* pixels, int count) {
    const int h = area_.height();
    if (x < 0 || x >= area_.width() || count <= 0) return;
    const int t0 = std::max(0, step > 0 ? -y : y - (h - 1));
    const int t1 = std::min(count - 1, step > 0 ? h - 1 - y : y);
    if (t1 < t0) return;
    const qsizetype stride = image_->bytesPerLine() / 4 * step;
    quint32* d = reinterpret_cast<quint32*>(image_->bits() + qsizetype(y + step * t0) * image_->bytesPerLine()) + x;
    for (int t = t0; t <= t1; ++t, d += stride)
        if (pixels[t]) *d = over(pixels[t], *d);
    const int ya = y + step * t0, yb = y + step * t1;
    touch(x, std::min(ya, yb), x, std::max(ya, yb));
}

void PixelCanvas::end() {
    if (!painter_) return;
    if (dirty_x1_ >= dirty_x0_ && dirty_y1_ >= dirty_y0_) {
        const QRect source(dirty_x0_, dirty_y0_, dirty_x1_ - dirty_x0_ + 1, dirty_y1_ - dirty_y0_ + 1);
        const QRectF target((area_.x() + source.x()) / ratio_, (area_.y() + source.y()) / ratio_, source.width() / ratio_,
                            source.height() / ratio_);
        painter_->save();
        painter_->resetTransform();  // the area is in unshifted pixels
        painter_->drawImage(target, *image_, QRectF(source));
        painter_->restore();
        for (int y = source.top(); y <= source.bottom(); ++y)
            std::memset(image_->scanLine(y) + source.x() * 4, 0, std::size_t(source.width()) * 4);
    }
    painter_ = nullptr;
    image_ = nullptr;
    picture_in_use = false;
}

}  // namespace corvane::chart
