#pragma once
// Texts placed at data points (a share beside each landmark) that must stay readable whatever
// the window's size: before every drawing, once the plot is laid out, each text in turn keeps its
// place when it lies inside the plot area and touches no text kept before it; else it tries
// places whole lines away in its own direction, and one moved back inside the plot area; a text
// with no free place is left out of that drawing.
#include <qcustomplot.h>

#include <vector>

namespace corvane::chart {

struct SpacedText {
    QCPItemText* item;
    int direction;  // -1: it may move up, +1: down
};

// Texts in order of importance (the first ones keep their places). Tries up to `lines` places
// away from the first one.
void keep_texts_apart(QCustomPlot* plot, const std::vector<SpacedText>& texts, int lines = 3);

// The rectangle, in pixels, that a text item covers when its anchor stands at `anchor`.
QRectF text_box(const QCPItemText* item, QPointF anchor);

}  // namespace corvane::chart
