#pragma once
// "Protocollo ADRs": expands a line listing of ADR reports into one row per reaction, filters it
// by report, reaction and drugs, shows running statistics and exports the rows with the reports
// as alternating bands.
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "common/tool_app.h"
#include "data/table.h"
#include "pharmacovigilance/adr_pt_filters.h"
#include "pharmacovigilance/search_refresh.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;

namespace corvane {

class DelayedSearch;

class ExcelProcessorPTApp : public ToolApp {
    Q_OBJECT
public:
    explicit ExcelProcessorPTApp(QWidget* window);

    void load_file();
    // Reads `path` as the line listing (what load_file does once a file is chosen).
    void load_path(const QString& path);
    void reset_filters();
    void on_search_change();
    void do_search();
    void process_data();
    void display_table();
    void on_row_double_click(int row);
    void export_excel();
    void export_pdf();
    void export_html();

    const std::optional<Table>& current_df() const { return current_df_; }
    // Row numbers of the rows shown, in order.
    const std::vector<std::size_t>& display_df() const { return display_df_; }
    const std::set<std::size_t>& excluded_rows() const { return excluded_rows_; }
    // The fields: 0 global, 1 RNF, 2 reaction, 3 drug 1, 4 drug 2.
    QLineEdit* filter_entry(int i) const { return entries_.at(static_cast<std::size_t>(i)); }
    QCheckBox* exclude_concomitant_var() const { return exclude_concomitant_var_; }
    QLabel* file_label() const { return file_label_; }
    QLabel* stats_label() const { return stats_label_; }
    QWidget* progress_row() const { return progress_row_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    QTableWidget* table_view() const { return table_; }
    DelayedSearch* search_job() const { return search_job_; }

private:
    PtFilters current_filters() const;
    void set_progress(int value);
    std::optional<QString> ask_export_path(const QString& title, const QString& filter, const QString& suffix);

    std::optional<Table> current_df_;
    std::vector<std::size_t> display_df_;
    std::set<std::size_t> excluded_rows_;
    std::array<QLineEdit*, 5> entries_{};
    QCheckBox* exclude_concomitant_var_ = nullptr;
    DelayedSearch* search_job_ = nullptr;
    PtSearchState last_search_state_;

    QLabel* file_label_ = nullptr;
    QLabel* stats_label_ = nullptr;
    QWidget* progress_row_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QVBoxLayout* table_area_ = nullptr;
    QPointer<QTableWidget> table_;
};

}  // namespace corvane
