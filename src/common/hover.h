#pragma once
// Hover texts on chosen plottables: each registered point or line answers with its own text
// when the pointer comes near it, and the nearest one wins. Lines count by their distance
// from the pointer, so a long segment answers anywhere along it, not only at its ends.
#include <qcustomplot.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvane::chart {

class HoverIndex {
public:
    using TextFn = std::function<QString(int tag)>;

    // A plottable whose shapes answer hover; they follow its axes and its visibility.
    int add_source(QCPAbstractPlottable* plottable, TextFn text);
    // Shapes in the plottable's key and value coordinates, with the tag passed to its TextFn.
    void add_point(int source, double key, double value, int tag);
    void add_segment(int source, double key1, double value1, double key2, double value2, int tag);
    struct Shape {
        double k1, v1, k2, v2;  // k1 <= k2
        int source;
        int tag;
    };
    // Many shapes at once (made on another thread, say): each one's source is an index into
    // sources. Shapes sorted by k1 into an empty index are taken as they stand.
    void add_shapes(std::vector<Shape> shapes, const std::vector<int>& sources, bool sorted_by_key);
    void clear();
    std::size_t size() const { return shapes_.size(); }

    struct Hit {
        QString text;
        QPointF pixel;  // the nearest point of the shape, in widget pixels
        double distance = 0;
        QCPAbstractPlottable* plottable = nullptr;
        int tag = -1;
    };
    // The shape nearest to the pixel position within tolerance pixels, if any.
    std::optional<Hit> nearest(const QPointF& pixel, double tolerance = 8) const;

private:
    struct Source {
        QPointer<QCPAbstractPlottable> plottable;
        TextFn text;
        double max_key_extent = 0;
    };
    void sort_if_needed() const;

    std::vector<Source> sources_;
    mutable std::vector<Shape> shapes_;
    mutable bool sorted_ = true;
};

// A rounded text box, e.g. the hover annotation or a note on the plot area.
class TextBox : public QCPItemText {
public:
    explicit TextBox(QCustomPlot* plot, double radius = 4);

protected:
    void draw(QCPPainter* painter) override;

private:
    double radius_;
};

// The hover annotation: a pale box with the text next to the shape it describes, on a buffered
// layer (made so if needed) so that showing or moving it redraws that layer only, not the chart.
class HoverTip {
public:
    HoverTip(QCustomPlot* plot, const QString& layer);
    void show(const HoverIndex::Hit& hit);
    void hide();
    bool visible() const;
    QString text() const;

private:
    QCustomPlot* plot_;
    QCPLayer* layer_;
    TextBox* box_;
};

}  // namespace corvane::chart
