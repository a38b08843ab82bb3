#pragma once
// Many small texts at plot coordinates (the "X" and "+n" marks of long intervals), drawn by
// one layerable: thousands of text items would each be laid out and hit-tested on every redraw.
// A mark's value is its text's baseline; its horizontal alignment is that of its style.
#include <qcustomplot.h>

#include <QHash>
#include <QImage>

#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "common/pixel_canvas.h"
#include "common/text_room.h"

namespace corvane::chart {

class TextMarks : public QCPLayerable {
public:
    // Drawn on the given layer, clipped to the axis rect of the key axis.
    TextMarks(QCPAxis* key, QCPAxis* value, const QString& layer = QStringLiteral("main"));
    ~TextMarks() override;

    // Once the plot is laid out for a redraw (QCustomPlot::afterLayout), starts choosing the
    // marks to show on another thread, while the shapes below them are drawn; the drawing takes
    // the choice if the view is still the same. Worth it from this many marks within reach.
    static std::size_t chosen_aside_from;
    void prepare();
    // The next drawing on screen does not wait for a choice under way for its view: the marks
    // are left out of it, and the plot is drawn again once they are chosen. For a chart drawn
    // anew, so that its window shows it a moment sooner.
    void draw_without_waiting();

    int style(const QFont& font, const QColor& colour, Qt::Alignment horizontal = Qt::AlignLeft);
    void add(int style, double key, double value, const QString& text);
    void clear();
    std::size_t size() const { return all_.marks.size(); }
    QCPAxis* value_axis() const { return value_.data(); }

    struct Mark {
        double key, value;
        int style;
        int text;  // index into texts()
    };
    const std::vector<Mark>& marks() const { return all_.marks; }
    const QStringList& texts() const { return all_.texts; }

    // Marks gathered apart (on a load's worker, say) with style numbers of their own, added in
    // one step.
    class Batch {
    public:
        void add(int style, double key, double value, const QString& text);
        std::size_t size() const { return marks.size(); }

    private:
        friend class TextMarks;
        std::vector<Mark> marks;
        QStringList texts;
        QHash<QString, int> text_ids;
        bool keys_ascending = true;  // every mark added at a key no smaller than the one before
    };
    // The batch's style s becomes styles[s].
    void add(Batch batch, const std::vector<int>& styles);

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;
    QRect clipRect() const override;

private:
    // Where the marks fall in one drawing: the axes' pixel mapping and the plot area.
    struct View {
        QRect clip, reach;
        bool key_horizontal, linear;
        LinearMap mk, mv;
        double key_lo, key_hi;  // the keys at the reach's edges
        qreal dpr;
        bool same(const View& o) const;
    };
    View view_of(qreal dpr) const;
    std::pair<std::size_t, std::size_t> in_reach(const View& v) const;
    // The marks to show (shown_); with a painter for vector output, each text is drawn as it is
    // chosen.
    void choose(const View& v, QCPPainter* text_painter);
    // Waits for a choice made on another thread: everything below is its own until then.
    void settle();
    std::future<void> pending_;
    View pending_view_{};
    std::mutex pending_state_;        // guards the two below, shared with the choosing thread
    bool pending_done_ = false;       // the choice under way is made
    bool redraw_when_done_ = false;   // a drawing went without it
    bool without_waiting_ = false;
    // The view the marks in shown_ were chosen for on screen, while they stand.
    View chosen_view_{};
    bool chosen_fresh_ = false;

    struct Style {
        QFont font;
        QColor colour;
        Qt::Alignment align;
        double ascent;
    };
    struct Glyphs {
        QImage picture;  // the text drawn once, copied for every mark on screen; drawn when first shown
        Sprite pixels;   // its visible pixels
        double width;
        double height;  // the picture's, less a pixel on each side
        int style, text;
    };
    void draw_picture(Glyphs& g, qreal dpr) const;
    // The index in glyphs_ of a mark's text and style, made the first time it is asked for (its
    // picture is drawn when it is first shown: draw_picture).
    int glyphs(const Mark& m, qreal dpr);
    // The width of a mark's text in its style, measured the first time it is asked for.
    double width(const Mark& m) {
        if (std::size_t(m.style) < widths_.size()) {
            const std::vector<double>& of_style = widths_[std::size_t(m.style)];
            if (std::size_t(m.text) < of_style.size() && of_style[std::size_t(m.text)] >= 0) return of_style[std::size_t(m.text)];
        }
        return measure(m);
    }
    double measure(const Mark& m);
    std::vector<std::vector<double>> widths_;  // [style][text], -1 until measured
    std::vector<double> heights_;  // [style] a picture's height for the view being chosen, less its border
    // A mark's place on screen: where it is anchored, its text's top-left corner and box.
    struct Placed {
        double x, y;
        long column;     // x rounded
        quint64 where;   // the anchor's pixel, style and text
        QPointF corner;  // of the text's picture
        TakenBox box;
    };
    // Whether the mark is within reach of the view. Its anchor (x, y) is set in any case, the
    // rest only when it is.
    Q_ALWAYS_INLINE bool place(const View& v, const Mark& m, Placed& at);
    TextRoom room_;  // the room the texts of a choice take

    QPointer<QCPAxis> key_, value_;
    std::vector<Style> styles_;
    Batch all_;
    std::vector<std::vector<int>> glyph_table_;  // [style][text] -> index in glyphs_, -1 until drawn
    std::vector<Glyphs> glyphs_;
    struct Shown {
        QPointF corner;  // top-left of the text's picture
        int glyphs;  // index in glyphs_
    };
    std::vector<Shown> shown_;  // the marks of one drawing
    qreal cache_dpr_ = 0;
};

}  // namespace corvane::chart
