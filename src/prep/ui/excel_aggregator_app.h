/*
 * Keeps the read tables, their column names and every widget the handlers touch; the public
 * accessors expose them to callers outside the class. Column names flow from the tables into
 * columns_active_, and from there into one checkbox per name in each of the five lists.
 */
#pragma once
// "Excel Aggregator Pro": Table 1, optionally joined with Table 2 on one key each, grouped with
// per-group extremes, sums, distinct counts and value lists, written to a "Consolidato" sheet.
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/tool_app.h"
#include "data/table.h"
#include "prep/join_check.h"
#include "prep/ui/mismatch_report.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace corvane {

class ExcelAggregatorApp : public ToolApp {
    Q_OBJECT
public:
    explicit ExcelAggregatorApp(QWidget* window);

    // The five operation lists, in window order.
    enum List { Group, Extremes, Sum, Unique, Multi };
    using Choices = std::vector<std::pair<std::string, QCheckBox*>>;

    void load_file(int table_num);
    void load_path(int table_num, const QString& path);
    void apply_join();
    void show_mismatch_report(const std::vector<std::string>& only_t1, const std::vector<std::string>& only_t2,
                              const std::string& k1, const std::string& k2, const prep::KeyStats& stats);
    void populate_selection_widgets();
    void update_preview(const Table* joined_preview = nullptr);
    void process_and_export();

    // Null until that table has been loaded.
    const std::shared_ptr<const Table>& df(int table_num) const { return table_num == 1 ? df1_ : df2_; }
    const std::vector<std::string>& columns_active() const { return columns_active_; }
    const Choices& choices(List list) const { return vars_[list]; }
    QCheckBox* do_max_var() const { return do_max_var_; }
    QCheckBox* do_min_var() const { return do_min_var_; }
    QComboBox* join_key_var(int table_num) const { return table_num == 1 ? join_key1_var_ : join_key2_var_; }
    QGroupBox* join_frame() const { return join_frame_; }
    QLabel* file_label() const { return file_label_; }
    QPushButton* process_button() const { return process_button_; }
    QTableWidget* preview() const { return preview_; }
    prep::ui::MismatchReport* mismatch_report() const { return report_; }

private:
    std::vector<std::string> ticked(List list) const;
    void update_file_label();
    void refill_key_lists();

    // Shared and const, so a worker lambda keeps a table alive while the window replaces its own
    // pointer.
    std::shared_ptr<const Table> df1_, df2_;
    QString file_path1_, file_path2_;
    // columns_active_ holds Table 1's names after each load and the join check's columns after
    // apply_join.
    std::vector<std::string> columns1_, columns2_, columns_active_;
    std::array<Choices, 5> vars_;
    std::array<QGroupBox*, 5> frames_{};
    std::array<QVBoxLayout*, 5> lists_{};
    QCheckBox* do_max_var_ = nullptr;
    QCheckBox* do_min_var_ = nullptr;
    QComboBox* join_key1_var_ = nullptr;
    QComboBox* join_key2_var_ = nullptr;
    QGroupBox* join_frame_ = nullptr;
    QLabel* file_label_ = nullptr;
    QPushButton* process_button_ = nullptr;
    QTableWidget* preview_ = nullptr;
    // Turns null once the report closes and deletes itself, so the next report and the accessor
    // never see a freed window.
    QPointer<prep::ui::MismatchReport> report_;
};

}  // namespace corvane
