#pragma once
// The enrollment-curve tool: per patient a column of dispensing intervals on a date axis, in
// the order of the first dispensing; interruptions beyond a threshold, the observed span on a
// second axis, search by code, the interactive HTML export and the TTD preparation.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

#include "analyses/ui/enrollment_chart.h"
#include "analyses/enrollment_model.h"
#include "analyses/ui/ttd_results_window.h"
#include "common/chart_view.h"
#include "common/tool_app.h"

namespace corvane {

class CurvaApp : public ToolApp {
    Q_OBJECT
public:
    explicit CurvaApp(QWidget* root);

    bool offers_load_file_from_path() const override { return true; }
    void load_file_from_path(const QString& path) override;

    void load_file();
    // Draws the chart from scratch; without a geometry it is worked out first.
    void draw_plot(std::optional<EnrollmentGeometry> geometry = std::nullopt);
    void set_threshold();
    void search_code();
    void export_html_interactive();
    void prepara_per_TTD();
    TtdResultsWindow* show_ttd_results(std::shared_ptr<const TtdResult> result, long gap_days);

    // State and widgets, for the window's tests.
    const Enrollment* enrollment() const { return enrollment_.get(); }
    int threshold() const { return threshold_; }
    std::optional<std::size_t> highlight_idx() const { return highlight_idx_; }
    chart::ChartView* chart() const { return chart_; }
    QLabel* threshold_label() const { return threshold_label_; }
    QLabel* projection_text() const { return projection_label_; }
    QLabel* status_label() const { return status_label_; }
    QLineEdit* search_entry() const { return search_entry_; }
    TtdResultsWindow* last_results_window() const { return last_results_; }

private:
    QWidget* build_sidebar(QWidget* parent);

    std::shared_ptr<const Enrollment> enrollment_;
    int threshold_ = 28;
    std::optional<std::size_t> highlight_idx_;
    EnrollmentChart parts_;
    bool chart_as_drawn_ = false;  // the chart holds what draw_plot drew, nothing added since

    chart::ChartView* chart_ = nullptr;
    QLabel* threshold_label_ = nullptr;
    QLabel* projection_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLineEdit* search_entry_ = nullptr;
    QPointer<TtdResultsWindow> last_results_;
};

}  // namespace corvane
