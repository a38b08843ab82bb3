#pragma once
// The adherence chart: per-patient PDC bars in chart order, the three population means as
// dash-dot lines, persistence on the right axis, the two legends and the highlight.
#include <optional>

#include "analyses/adherence_model.h"
#include "common/chart_view.h"

namespace corvane {

inline constexpr int kAdherenceRotateAbove = 10;  // more patients than this: vertical codes, font 8

struct AdherenceChart {
    QCPBars* bars = nullptr;
    QCPGraph* persistence = nullptr;
    QList<QCPGraph*> mean_lines;  // MPR, PDC, PDCc
    QCPLegend* left_legend = nullptr;
    QCPLegend* right_legend = nullptr;
};

// Draws from scratch; an empty chart without results. `means` are the plain population means.
AdherenceChart draw_adherence(chart::ChartView& view, const Adherence* a, const AdherenceMeans& means,
                              std::optional<std::size_t> highlight);

}  // namespace corvane
