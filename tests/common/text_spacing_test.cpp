// Texts at data points stay inside the plot and off each other, whatever the plot's size.
#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QApplication>

#include "common/text_spacing.h"

using namespace corvane::chart;

namespace {
QCPItemText* text_at(QCustomPlot& plot, double x, double y, Qt::Alignment align, const QString& s) {
    auto* t = new QCPItemText(&plot);
    t->position->setCoords(x, y);
    t->setPositionAlignment(align);
    t->setText(s);
    return t;
}
QRectF drawn(const QCPItemText* t) { return text_box(t, t->position->pixelPosition()); }
}  // namespace

TEST(TextSpacing, NeighboursMoveApartAndEdgesComeInside) {
    QCustomPlot plot;
    plot.resize(500, 300);
    plot.show();
    plot.xAxis->setRange(0, 72);
    plot.yAxis->setRange(-8, 108);
    // Months 30 and 33 at nearly the same share, and a text cut at the top of the plot.
    auto* a = text_at(plot, 30, 50, Qt::AlignRight | Qt::AlignBottom, "48.0% (n=120)");
    auto* b = text_at(plot, 33, 51, Qt::AlignRight | Qt::AlignBottom, "49.5% (n=118)");
    auto* top = text_at(plot, 40, 108, Qt::AlignRight | Qt::AlignBottom, "100.0% (n=3)");
    plot.replot();
    ASSERT_TRUE(drawn(a).intersects(drawn(b)));
    keep_texts_apart(&plot, {{a, -1}, {b, -1}, {top, -1}});
    for (QSize size : {QSize(500, 300), QSize(900, 500), QSize(300, 200)}) {
        plot.resize(size);
        QApplication::processEvents();
        plot.replot();
        const QRectF area = plot.axisRect()->rect();
        EXPECT_EQ(a->position->coords(), QPointF(30, 50));  // the first keeps its place
        for (auto* t : {a, b, top}) {
            if (t->visible()) {
                EXPECT_TRUE(area.contains(drawn(t))) << t->text().toStdString();
            }
        }
        if (b->visible()) {
            EXPECT_FALSE(drawn(a).intersects(drawn(b)));
        }
        EXPECT_TRUE(top->visible());
        EXPECT_LT(top->position->coords().y(), 108);  // moved down inside
        EXPECT_TRUE(b->visible());  // a line above is free
    }
}
