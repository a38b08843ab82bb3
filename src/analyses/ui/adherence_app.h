#pragma once
// The adherence tool: loads a workbook whose rows carry an observation period and the MPR, PDC
// and PDCc ratios, shows the population figures, draws per-patient PDC against persistence,
// finds a patient by code, and exports the results workbook and the interactive chart.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <optional>

#include "analyses/adherence_model.h"
#include "analyses/ui/adherence_chart.h"
#include "common/chart_view.h"
#include "common/tool_app.h"

namespace corvane {

class AdherenceApp : public ToolApp {
    Q_OBJECT
public:
    explicit AdherenceApp(QWidget* root);

    bool offers_load_file_from_path() const override { return true; }
    void load_file_from_path(const QString& path) override;

    void load_file();
    void process_data();
    void draw_plot(const AdherenceMeans& means);
    void search_code();
    void export_results();
    void export_html_interactive();

    // State and widgets, for the window's tests.
    const Adherence* result() const { return result_.get(); }
    std::optional<std::size_t> highlight_idx() const { return highlight_idx_; }
    const AdherenceChart& chart_parts() const { return parts_; }
    chart::ChartView* chart() const { return chart_; }
    QLabel* file_label() const { return file_label_; }
    QLabel* figures_label() const { return figures_label_; }
    QLineEdit* search_entry() const { return search_entry_; }

private:
    QWidget* build_panel(QWidget* parent);
    void redraw();

    std::shared_ptr<const Adherence> result_;
    std::optional<std::size_t> highlight_idx_;
    AdherenceChart parts_;

    chart::ChartView* chart_ = nullptr;
    QLabel* file_label_ = nullptr;
    QLabel* figures_label_ = nullptr;
    QLineEdit* search_entry_ = nullptr;
};

}  // namespace corvane
