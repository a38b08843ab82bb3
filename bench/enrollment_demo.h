#pragma once
// A synthetic enrollment chart for the chart demo and the chart benchmark: patients with a
// first dispensing spread over six years and a few to thirty dispensings about a cycle apart,
// some intervals longer than the threshold. Drawn the way the enrollment tool draws it.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/chart_view.h"
#include "common/html_figure.h"

namespace corvane::demo {

struct Patient {
    QString code;
    std::vector<std::int64_t> dates;  // ascending
};

std::vector<Patient> make_patients(int count, unsigned seed = 42);

struct DrawStats {
    std::size_t segments = 0, marks = 0;
};
DrawStats draw_enrollment(chart::ChartView& view, const std::vector<Patient>& patients, int threshold_days,
                          std::optional<int> highlight);

// The interactive figure of the same chart, one bar trace per palette colour.
html::Figure enrollment_figure(const std::vector<Patient>& patients, int threshold_days);

}  // namespace corvane::demo
