/*
 * Lays pies out in one row. panel_span splits the paper width into equal panels with kPanelGap
 * between them, and both a pie's domain and its title's centre come from it, so they line up.
 */
#include "common/html_pies.h"

namespace corvane::html {

namespace {

constexpr double kPanelGap = 0.1;

std::pair<double, double> panel_span(int index, int count) {
    // For example, count 3 gives width (1 − 0.2) / 3 ≈ 0.267, so index 1 spans 0.367 to 0.633.
    const double width = (1.0 - kPanelGap * (count - 1)) / count;
    const double from = index * (width + kPanelGap);
    return {from, from + width};
}

}  // namespace

Trace& in_pie_panel(Trace& pie, int index, int count) {
    const auto [from, to] = panel_span(index, count);
    pie.set("domain.x", QJsonArray{from, to});
    return pie.set("domain.y", QJsonArray{0, 1});
}

void pie_panel_titles(Figure& figure, const QStringList& titles) {
    const int count = int(titles.size());
    for (int i = 0; i < count; ++i) {
        const auto [from, to] = panel_span(i, count);
        figure.annotate(Annotation::at((from + to) / 2, 1.0, titles[i])
                            .refs("paper", "paper")
                            .anchor("center", "bottom")
                            .arrow(false)
                            .font({}, 16));
    }
}

}  // namespace corvane::html
