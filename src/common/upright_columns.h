#pragma once
// Hundreds of thousands of solid upright lines of a few colours (the dispensing intervals of a
// big enrollment chart) painted together, column by column. Drawn one curve after another, each
// line is a filled rectangle and the colours overwrite each other; zoomed out, dozens of patients
// share a pixel column and most of those rectangles end up hidden. Here each pixel takes the
// colour of the last curve that covers it, found in one pass over the lines in view: the same
// pixels, without filling every rectangle. Translucent lines (the periods of a big timeline)
// are blended into a copy of the pixels below, band of columns by band, each line laid once on
// every pixel of its rectangle, curve after curve in drawing order: what filling every rectangle
// leaves, without a call to the painter for every row of every line.
#include <qcustomplot.h>

#include <QPointer>

#include <memory>
#include <vector>

namespace corvane::chart {

class SegmentCurve;

class UprightColumns {
public:
    // Below this many lines in view, each curve draws its own rectangles faster.
    static std::size_t worth_from;

    // The lines of a group, in non-decreasing key order: may be gathered on any thread.
    struct Lines {
        std::vector<double> keys{};         // distinct keys, ascending
        std::vector<quint32> first{0};      // first line of each key; one more at the end
        std::vector<double> lo{}, hi{};     // the lines' ends
        std::vector<quint8> member{};       // the lines' curves
        // The same lines by member, each member's in key order (made by finish()).
        std::vector<quint32> by_member{};     // line indexes
        std::vector<double> member_key{};     // their keys
        std::vector<quint32> member_first{};  // first of each member in by_member; one more at the end
        // A line of member m from (key, lo) to (key, hi).
        void add(int m, double key, double line_lo, double line_hi);
        // Once every line is in: the order by member.
        void finish(std::size_t members);
    };
    // The curves in their drawing order, which must follow each other on one layer: solid lines
    // (of any width, colour and end, which may change after; each drawing checks them).
    UprightColumns(std::vector<SegmentCurve*> members, std::shared_ptr<const Lines> lines);

    // Called by each member as it is drawn: whether the group has painted this member's lines,
    // so that it draws nothing itself. The first member that is shown paints all those that can
    // be painted together.
    bool painted(const SegmentCurve* who, QCPPainter* painter);

private:
    // How the shown members can be painted together: each pixel in the colour of the last
    // member over it (all opaque, of one width and end), blended (flat or square ends), or not.
    enum class Way { none, owners, blended };
    Way way(const SegmentCurve* leader, QCPPainter* painter) const;
    bool paint(QCPPainter* painter, const SegmentCurve* leader);
    bool paint_owners(QCPPainter* painter, const SegmentCurve* leader, std::size_t k0, std::size_t k1);
    bool paint_blended(QCPPainter* painter, const SegmentCurve* leader);

    std::vector<QPointer<SegmentCurve>> members_;
    std::shared_ptr<const Lines> lines_;
    std::vector<bool> painted_;     // by member, in the last painting
    std::vector<quint8> owner_;     // one painting's top member + 1 per column and row
    std::vector<quint32> column_;   // one column's pixels
};

}  // namespace corvane::chart
