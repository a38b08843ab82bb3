#pragma once
// The enrollment curve as an interactive HTML chart: one floating bar per dispensing interval
// on a date axis, the lead-in lines, the enrollment curve, the last dispensings and the
// observed span of each patient on a secondary axis. The lead-ins form one trace, the bars one
// trace per palette colour and the interruption marks one text trace.
#include "analyses/enrollment_model.h"
#include "common/html_figure.h"

namespace corvane {

// Hover template of an interval bar: patient, start, end (dd-mm-yyyy) and whole days.
inline constexpr const char* kEnrollmentBarHover =
    "<b>Paziente:</b> %{customdata[0]}<br><b>Inizio:</b> %{customdata[1]}<br><b>Fine:</b> "
    "%{customdata[2]}<br><b>Durata:</b> %{customdata[3]}<extra></extra>";

html::Figure enrollment_figure(const Enrollment& e, int threshold);
// The red "X" of every interval longer than the threshold, at its end, raised by 10 pixels:
// one trace without legend entry or hover (x: categories, y: dates). Up to kTextMarksUpTo marks
// it is the letter in red size 10; beyond, a red cross of the same size (x-thin markers), which
// the browser draws several times faster.
inline constexpr std::size_t kTextMarksUpTo = 2000;
html::Trace interruption_marks(html::Column x, html::Column y);

}  // namespace corvane
