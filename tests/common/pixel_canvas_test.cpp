// The picture that many small things are painted into must look as if QPainter had painted
// each of them; the chart view's fast paths (dashed lead-ins, a new highlight) must leave the
// same picture as a plain redraw.
#include "common/pixel_canvas.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <thread>
#include <vector>

#include "common/chart_view.h"

namespace corvane::chart {
namespace {

// Pixels that differ by more than tolerance on some channel.
int differing(const QImage& a, const QImage& b, int tolerance) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size()) return -1;
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            n += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                 std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance;
        }
    return n;
}

QImage backdrop(qreal dpr = 1) {
    QImage img(QSize(160, 90) * dpr, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x % 256, 255 - y % 128 * 2, (x * y) % 256));
    img.setDevicePixelRatio(dpr);
    return img;
}

// A sprite of every kind of pixel: opaque, half transparent, faint and empty.
QImage sprite_picture(qreal dpr = 1) {
    QImage s(QSize(9, 7) * dpr, QImage::Format_ARGB32_Premultiplied);
    s.setDevicePixelRatio(dpr);
    s.fill(Qt::transparent);
    QPainter p(&s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(200, 0, 0, 160), 1.5));
    p.setBrush(QColor(0, 0, 255, 255));
    p.drawEllipse(QRectF(0.5, 0.5, 7.3, 5.6));
    return s;
}

TEST(PixelCanvas, BlendsSpritesAndRunsAsQPainterDoes) {
    const QRect area(10, 8, 130, 70);
    struct Case {
        const char* what;
        bool shifted;  // QCPPainter shifts by half a pixel while antialiasing
        qreal dpr;     // device pixels per logical pixel
    };
    for (const Case& k : {Case{"plain", false, 1}, Case{"shifted", true, 1}, Case{"high density", true, 2}}) {
        const QImage picture = sprite_picture(k.dpr);
        const Sprite sprite(picture);
        const QPointF corners[] = {{20, 20}, {21, 20}, {8, 5}, {135, 74}, {60, 40}, {60, 40}, {-30, 10}};
        QImage fast = backdrop(k.dpr), slow = backdrop(k.dpr);
        const bool runs = k.dpr == 1;  // thin dashed lines take this way only at one device pixel a pixel
        {
            QCPPainter p(&fast);
            p.setClipRect(area);
            if (k.shifted) p.setAntialiasing(true);
            PixelCanvas canvas;
            ASSERT_TRUE(canvas.begin(&p, area)) << k.what;
            PixelCanvas nested;
            EXPECT_FALSE(nested.begin(&p, area)) << "one picture at a time";
            for (const QPointF& c : corners) canvas.blend(sprite, canvas.device_x(c.x()), canvas.device_y(c.y()));
            const quint32 run[] = {0x80400000u, 0, 0xff00ff00u, 0x20202020u};
            if (runs) {
                canvas.blend_run(canvas.device_x(100), canvas.device_y(12), 1, run, 4);
                canvas.blend_run(canvas.device_x(101), canvas.device_y(78), -1, run, 4);  // its first row falls outside
            }
        }
        {
            QCPPainter p(&slow);
            p.setClipRect(area);
            if (k.shifted) p.setAntialiasing(true);
            for (const QPointF& c : corners) p.drawImage(c, picture);
            p.QPainter::setRenderHint(QPainter::Antialiasing, false);  // whole pixels, the shift kept
            const QRgb run[] = {qRgba(0x80, 0, 0, 0x80), 0, qRgba(0, 0xff, 0, 0xff), qRgba(0xff, 0xff, 0xff, 0x20)};
            for (int t = 0; t < 4 && runs; ++t) {
                if (run[t] == 0) continue;
                p.fillRect(QRectF(100, 12 + t, 1, 1), QColor::fromRgba(run[t]));
                p.fillRect(QRectF(101, 78 - t, 1, 1), QColor::fromRgba(run[t]));
            }
        }
        EXPECT_EQ(differing(fast, slow, 1), 0) << k.what;
    }

    // Where the picture cannot stand in for QPainter, the caller is told.
    QImage img = backdrop();
    QCPPainter scaled(&img);
    scaled.scale(2, 2);
    PixelCanvas canvas;
    EXPECT_FALSE(canvas.begin(&scaled, area));
    scaled.resetTransform();
    scaled.setModes(QCPPainter::pmVectorized);
    EXPECT_FALSE(canvas.begin(&scaled, area));
}

TEST(PixelCanvas, TwoThreadsOnEitherSideOfATileEdgePaintAsOne) {
    // Overlapping sprites in a given order, many of them across the edge between the two sides:
    // each side must keep the order, and a sprite cut in two must leave no seam.
    QImage wide(QSize(300, 90), QImage::Format_ARGB32_Premultiplied);
    wide.fill(QColor(250, 250, 240));
    const Sprite sprite(sprite_picture());
    std::vector<QPoint> corners;
    for (int i = 0; i < 400; ++i) corners.emplace_back(40 + (i * 37) % 120, (i * 13) % 95 - 4);
    const QRect area(0, 0, 300, 90);
    QImage one = wide, two = wide;
    for (QImage* img : {&one, &two}) {
        QCPPainter p(img);
        PixelCanvas canvas;
        ASSERT_TRUE(canvas.begin(&p, area));
        const auto paint = [&](int from, int to) {
            for (const QPoint& c : corners) canvas.blend(sprite, c.x(), c.y(), from, to);
        };
        const int edge = PixelCanvas::kTile;
        if (img == &one) {
            paint(0, canvas.width());
        } else {
            std::thread left(paint, 0, edge);
            paint(edge, canvas.width());
            left.join();
        }
    }
    EXPECT_EQ(one, two);
    EXPECT_NE(one, wide);
}

// Counts the drawings of the layer it stands on.
class DrawCounter : public QCPLayerable {
public:
    using QCPLayerable::QCPLayerable;
    int draws = 0;

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter*) override { ++draws; }
};

struct Crowded {
    ChartView view;
    Crowded() {
        view.resize(900, 600);
        view.show();
        QStringList codes;
        SegmentCurves s;
        QColor grey(Qt::gray);
        grey.setAlphaF(0.5f);
        const int lead = s.style({grey, 0.7, Qt::DashLine});
        const int bar = s.style({QColor("#1f77b4"), 2});
        for (int i = 0; i < 3000; ++i) {
            codes << QStringLiteral("PZ%1").arg(i);
            const double top = 10 + (i * 37) % 500 + i * 0.1;
            s.add(lead, i, 0, i, top);
            s.add(bar, i, top, i, top + 20 + i % 30);
        }
        view.set_category_axis(view.x_axis(), codes, 8);
        view.y_axis()->setRange(-5, 900);
        view.add_segments(s);
        view.finish();
        QApplication::processEvents();
    }
    QImage picture() { return view.plot()->grab().toImage(); }
};

TEST(PixelCanvas, DashedLeadInsLookAsQPainterDrawsThem) {
    Crowded c;
    // The export path draws every line with QPainter itself (and its tick labels without the
    // label cache, so only the plot area is compared).
    const QRect area = c.view.plot()->axisRect()->rect();
    const QImage fast = c.picture().copy(area);
    const QImage slow = c.view.plot()->toPixmap(c.view.plot()->width(), c.view.plot()->height()).toImage().copy(area);
    EXPECT_LE(differing(fast, slow, 3), fast.width() * fast.height() / 1000);  // a line end here and there
}

TEST(ChartViewHighlight, ANewHighlightRedrawsAsLittleAsItCanAndLooksLikeAFullRedraw) {
    struct Case {
        const char* what;
        bool grid;  // grid lines on the category axis: the highlight's own tick moves one
    };
    for (const Case& k : {Case{"no grid", false}, Case{"grid", true}}) {
        Crowded c;
        c.view.x_axis()->grid()->setVisible(k.grid);
        auto* counter = new DrawCounter(c.view.plot(), QStringLiteral("main"));
        c.view.set_highlight(100);
        c.view.replot();
        const int after_full = counter->draws;

        c.view.show_highlight(2500);
        QApplication::processEvents();
        EXPECT_EQ(counter->draws, after_full) << k.what << ": the data are not drawn again";
        EXPECT_EQ(c.view.highlight().value_or(-1), 2500);
        const QImage fast = c.picture();
        c.view.replot();
        EXPECT_EQ(differing(fast, c.picture(), 0), 0) << k.what;

        // Clearing it changes the room above the plot: a full redraw.
        const int before_clear = counter->draws;
        c.view.show_highlight(std::nullopt);
        EXPECT_GT(counter->draws, before_clear) << k.what;
        EXPECT_FALSE(c.view.highlight());
    }
}

}  // namespace
}  // namespace corvane::chart
