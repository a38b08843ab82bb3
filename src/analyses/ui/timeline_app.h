#pragma once
// The drug timeline: per patient, in the order of the first dispensing, the treatment periods of
// each drug on a date axis, coloured by drug (with the suite's drug labels) or by daily dose;
// a mapping workbook for the labels with a coverage check, search by code and the interactive
// HTML export. Closing the window empties the suite's drug labels.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyses/timeline_model.h"
#include "analyses/ui/timeline_chart.h"
#include "common/chart_view.h"
#include "common/tool_app.h"

namespace corvane {

class TimelineApp : public ToolApp {
    Q_OBJECT
public:
    explicit TimelineApp(QWidget* root);

    bool offers_load_file_from_path() const override { return true; }
    void load_file_from_path(const QString& path) override;

    void load_file();
    void load_mapping();
    void check_mapping_coverage();
    void process_and_plot();
    void search_code();
    void export_html_interactive();
    // Empties the suite's drug labels and rebuilds the dashboard's panel; runs when the window
    // is asked to close.
    void on_close();

    // State and widgets, for the window's tests.
    const Table* df() const { return df_.get(); }
    const std::optional<std::vector<std::string>>& min_per_code() const { return min_per_code_; }
    std::optional<std::size_t> highlight_idx() const { return highlight_idx_; }
    const Timeline* timeline() const { return timeline_.get(); }
    chart::ChartView* chart() const { return chart_; }
    const TimelineChart& drawing() const { return *drawing_; }
    QLabel* status_label() const { return status_label_; }
    QLineEdit* search_entry() const { return search_entry_; }
    QLineEdit* gap_entry() const { return gap_entry_; }
    QCheckBox* pdd_switch() const { return color_by_pdd_var_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_toolbar(QWidget* parent);
    TimelineOptions options(TimelineView view) const;

    std::shared_ptr<const Table> df_;
    std::optional<std::vector<std::string>> min_per_code_;
    std::optional<std::size_t> highlight_idx_;
    std::shared_ptr<const Timeline> timeline_;
    // What the chart was drawn with: while they stay, a search only moves the highlight.
    std::optional<TimelineOptions> drawn_options_;
    DrugLabels drawn_labels_;

    chart::ChartView* chart_ = nullptr;
    std::unique_ptr<TimelineChart> drawing_;
    QLabel* status_label_ = nullptr;
    QLineEdit* search_entry_ = nullptr;
    QLineEdit* gap_entry_ = nullptr;
    QCheckBox* color_by_pdd_var_ = nullptr;
};

}  // namespace corvane
