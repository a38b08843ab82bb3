#pragma once
// Draws the enrollment curve on a chart view: one column of coloured dispensing intervals per
// patient on a date axis, lead-in lines, interruption marks, last dispensings, the enrollment
// curve, the observed span on the right axis, hover texts and the highlighted patient.
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analyses/enrollment_model.h"
#include "common/chart_view.h"
#include "common/segment_curves.h"
#include "common/text_marks.h"

namespace corvane {

struct EnrollmentChart {
    QPointer<QCPLegend> left_legend;   // the date axis's legend (upper left)
    QPointer<QCPLegend> right_legend;  // the span axis's legend (upper right)
};

// What the chart is made of, worked out from the enrollment alone: the lines, the marks, the
// points and the codes. Made on any thread (the load's worker), so that drawing it on the
// window's thread takes little.
struct EnrollmentGeometry {
    int threshold = 0;
    chart::SegmentCurves::Prepared lines;
    std::shared_ptr<const std::vector<std::pair<std::size_t, std::size_t>>> tagged;  // hover tag -> (patient, interval)
    chart::TextMarks::Batch marks;  // style 0: the red "X"; 1: the "+n" beside it
    // One point per patient: the last dispensing, the first (the curve), the observed span.
    QSharedPointer<QCPGraphDataContainer> last, first, spans;
    QStringList codes;
};
EnrollmentGeometry enrollment_geometry(const Enrollment& e, int threshold);

// Clears the view and draws from scratch; without data the view is left empty.
EnrollmentChart draw_enrollment(chart::ChartView& view, const Enrollment* e, int threshold,
                                std::optional<std::size_t> highlight);
// The same from a geometry made for e.
EnrollmentChart draw_enrollment(chart::ChartView& view, const Enrollment* e, EnrollmentGeometry geometry,
                                std::optional<std::size_t> highlight);

// Moves the highlight on a chart that draw_enrollment drew, without building it again: the same
// picture as drawing it again with that highlight (ChartView::show_highlight).
void show_enrollment_highlight(chart::ChartView& view, std::optional<std::size_t> highlight);

// "Code: {code}\nStart: {yyyy-mm-dd}\nEnd: {yyyy-mm-dd}".
QString segment_hover_text(const Patient& p, const Segment& s);

// A horizontal purple dashed line across the chart at a date of the left axis, entered in the
// left legend as "Punto xKM".
QCPGraph* add_xkm_line(chart::ChartView& view, const EnrollmentChart& parts, std::int64_t date_ms,
                       std::size_t patients);

}  // namespace corvane
