#pragma once
// The highlight of one category (a patient found by code): a red arrow with a dark-red outline
// above the plot area pointing down at the position, drawn outside the plot area's clipping,
// and the position's tick label in red bold. The category axis is the bottom axis; its own
// label for the position is left out (CategoryTicker::set_hidden_label) so that only the red
// one shows.
#include <qcustomplot.h>

namespace corvane::chart {

class HighlightOverlay : public QCPLayerable {
public:
    HighlightOverlay(QCPAxis* category_axis, const QString& layer);

    // Arrow length as a share of the plot area's height (5 % of the visible range).
    static constexpr double kArrowShare = 0.05;

    void set(int index, const QString& label, const QFont& font, const QColor& colour = QColor(Qt::red));
    void clear();
    int index() const { return index_; }
    const QString& label() const { return label_; }
    // Where the arrow stands in widget pixels: tip (on the top edge) and tail.
    bool arrow_line(QPointF* tail, QPointF* tip) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    QPointer<QCPAxis> axis_;
    int index_ = -1;
    QString label_;
    QFont font_;
    QColor colour_;
};

}  // namespace corvane::chart
