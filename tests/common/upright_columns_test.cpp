// Solid upright lines painted together, column by column, must leave the same pixels as each
// curve filling its own rectangles: at the full view (many lines a pixel column), zoomed in
// (lines cut by the plot's edges), panned, with curves hidden; opaque or translucent, of one
// width or several.
#include "common/upright_columns.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <limits>

#include "common/chart_view.h"
#include "common/segment_curves.h"
#include "support/scoped_setting.h"

namespace corvane::chart {
namespace {

// How the lines of the patients are drawn: one width and opaque (the enrollment chart), or
// translucent, of several widths, side by side within a patient's slot (the drug timeline).
struct Look {
    double width = 2 * 4 / 3.0;
    bool timeline = false;
};

// Patients side by side, each a chain of lines in colours taken in turn; a grey dashed lead-in
// below, as the enrollment chart has.
struct Chained {
    ChartView view;
    QVector<QCPCurve*> curves;
    explicit Chained(int patients, Look look = {}) {
        view.resize(700, 450);
        view.show();
        SegmentCurves s;
        QColor grey(Qt::gray);
        grey.setAlphaF(0.5f);
        const int lead = s.style({grey, 0.9, Qt::DashLine});
        const QColor palette[] = {QColor("#1f77b4"), QColor("#ff7f0e"), QColor("#2ca02c"), QColor("#d62728"), QColor("#9467bd")};
        QStringList codes;
        for (int i = 0; i < patients; ++i) {
            codes << QStringLiteral("P%1").arg(i);
            double y = 5 + (i * 7919) % 400 * 0.9;
            s.add(lead, i, 0, i, y);
            const int n = 2 + i % 9;
            for (int j = 0; j < n; ++j) {
                const double len = 3 + (i * 31 + j * 17) % 40 * 0.37;
                if (!look.timeline) {
                    s.add(s.style({palette[(i + j) % 5], look.width}), i, y, i, y + len, j);
                } else {
                    // Two periods side by side, narrower, then one alone; 70 % opaque.
                    const double widths[] = {look.width, 1.0, 3.4};
                    const bool pair = j % 4 == 1;
                    for (int k = 0; k < (pair ? 2 : 1); ++k) {
                        QColor colour = palette[(i + j + k) % 5];
                        colour.setAlphaF(0.7f);
                        const double x = pair ? i + (k ? 0.25 : -0.25) : i;
                        s.add(s.style({colour, widths[(i + j + k) % 3], Qt::SolidLine, Qt::FlatCap}), x, y, x, y + len * (k ? 0.6 : 1), j);
                    }
                }
                y += len + (j % 3 == 2 ? 6.5 : 0);  // now and then a gap
            }
        }
        view.set_category_axis(view.x_axis(), codes, 8);
        view.y_axis()->setRange(-5, 520);
        curves = view.add_segments(s);
        view.finish();
        QApplication::processEvents();
    }
    QImage picture() { return view.plot()->grab().toImage(); }
};

TEST(UprightColumns, PaintTheSamePixelsAsEachCurveOnItsOwn) {
    struct View {
        const char* what;
        double x_lo, x_hi, y_lo, y_hi;  // the ranges shown; NaN keeps the full view's
        int hidden;                     // a curve hidden (-1: none)
    };
    const double full = std::numeric_limits<double>::quiet_NaN();
    const View views[] = {
        {"full view", full, full, full, full, -1},
        {"zoomed in, lines cut at the top and bottom", 40.3, 61.7, 120.2, 260.9, -1},
        {"panned past the first patient", -13.4, 1800.6, -20, 480, -1},
        {"between whole pixels", 100.25, 1333.75, 3.3, 401.1, -1},
        {"one curve hidden", full, full, full, full, 3},
    };
    const Look looks[] = {{2 * 4 / 3.0, false}, {1.0, false}, {2 * 4 / 3.0, true}};
    for (const Look& look : looks) {
        test::ScopedSetting<std::size_t> always(UprightColumns::worth_from, 0);
        Chained c(2500, look);
        for (const View& v : views) {
            c.view.nav_bar()->home();
            if (!std::isnan(v.x_lo)) c.view.x_axis()->setRange(v.x_lo, v.x_hi);
            if (!std::isnan(v.y_lo)) c.view.y_axis()->setRange(v.y_lo, v.y_hi);
            if (v.hidden >= 0) c.curves[v.hidden]->setVisible(false);
            UprightColumns::worth_from = 0;
            c.view.replot();
            const QImage together = c.picture();
            UprightColumns::worth_from = std::numeric_limits<std::size_t>::max();
            c.view.replot();
            const QImage apart = c.picture();
            EXPECT_EQ(together, apart) << v.what << ", width " << look.width << (look.timeline ? ", translucent" : "");
            if (v.hidden >= 0) c.curves[v.hidden]->setVisible(true);
        }
    }
}

TEST(UprightColumns, LeaveTheDrawingToEachCurveWhenOneCannotBePainted) {
    test::ScopedSetting<std::size_t> always(UprightColumns::worth_from, 0);
    Chained c(800);
    // A curve in the middle with round ends, which only the painter draws: the curves after it
    // must still come over it.
    QPen pen = c.curves[2]->pen();
    pen.setCapStyle(Qt::RoundCap);
    c.curves[2]->setPen(pen);
    c.view.replot();
    const QImage together = c.picture();
    UprightColumns::worth_from = std::numeric_limits<std::size_t>::max();
    c.view.replot();
    EXPECT_EQ(together, c.picture());
}

}  // namespace
}  // namespace corvane::chart
