#pragma once
// "Analisi gravità e PT": ranks the reaction terms of an ADR summary table, colours three terms
// of interest, lets rows be removed by hand and exports the table to Excel, PDF and HTML.
#include <QPointer>
#include <QString>
#include <QTableWidget>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "common/tool_app.h"
#include "data/table.h"
#include "pharmacovigilance/adr_ranking.h"
#include "pharmacovigilance/search_refresh.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

class DelayedSearch;

class ExcelProcessorApp : public ToolApp {
    Q_OBJECT
public:
    explicit ExcelProcessorApp(QWidget* window);

    void load_file();
    // Reads `path` as the file to rank (what load_file does once a file is chosen).
    void load_path(const QString& path);
    void reset_search();
    void on_search_change();
    void do_search();
    void process_data();
    void display_table(AdrResult result);
    void on_row_double_click(int row);
    void export_excel();
    void export_pdf();
    void export_html();
    AdrRowStyle get_row_style(std::size_t pos) const;

    // What the window holds, for the exports and for tests.
    const std::optional<Table>& current_df() const { return current_df_; }
    const std::optional<AdrResult>& last_result() const { return last_result_; }
    const std::set<std::string>& excluded_adrs() const { return excluded_adrs_; }
    QLineEdit* global_search_entry() const { return global_search_var_; }
    QLineEdit* term_entry(int i) const { return search_vars_.at(static_cast<std::size_t>(i)); }
    QLabel* file_label() const { return file_label_; }
    QTableWidget* table_view() const { return table_; }
    DelayedSearch* search_job() const { return search_job_; }

private:
    AdrSearch current_search() const;
    std::optional<QString> ask_export_path(const QString& title, const QString& filter, const QString& suffix);
    void show_export_error(const QString& kind, const std::exception& e);

    std::optional<Table> current_df_;
    QLineEdit* global_search_var_ = nullptr;
    std::array<QLineEdit*, 3> search_vars_{};
    std::set<std::string> excluded_adrs_;
    DelayedSearch* search_job_ = nullptr;
    AdrSearchState last_search_state_;
    std::optional<AdrResult> last_result_;  // last_rows, last_columns and the row categories

    QLabel* file_label_ = nullptr;
    QVBoxLayout* table_area_ = nullptr;
    QPointer<QTableWidget> table_;
};

}  // namespace corvane
