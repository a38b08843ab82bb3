/*
 * Declares the aggregator tool window. Its public loading and processing methods are what the
 * buttons call. The accessors expose the loaded table and the widgets, so the same steps can be
 * driven and checked without clicks.
 */
#pragma once
// "Excel Aggregator": raw dispensing rows grouped into dispensing records, previewed and saved.
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/tool_app.h"
#include "data/table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace corvane {

class ExcelGrouperApp : public ToolApp {
    Q_OBJECT
public:
    explicit ExcelGrouperApp(QWidget* window);

    void load_excel();
    // What load_excel does once a file is chosen.
    void load_path(const QString& path);
    void update_pdd_ui();
    void process_data();

    // What the window holds, for tests.
    const std::shared_ptr<const Table>& df() const { return df_; }
    // The two lists match one-to-one: the same column names in the same table order.
    const std::vector<std::pair<std::string, QCheckBox*>>& check_vars_group() const { return check_vars_group_; }
    const std::vector<std::pair<std::string, QCheckBox*>>& check_vars_max() const { return check_vars_max_; }
    const std::vector<std::pair<std::string, QLineEdit*>>& pdd_entries() const { return pdd_entries_; }
    QComboBox* sum_var() const { return sum_var_; }
    QLineEdit* start_id_var() const { return start_id_var_; }
    QLineEdit* id_oper_var() const { return id_oper_var_; }
    QLabel* file_label() const { return file_label_; }
    QPlainTextEdit* preview() const { return preview_; }
    QScrollArea* check_area() const { return check_area_; }

private:
    // Rebuilds both checkbox lists from df_, so df_ must be set before calling it.
    void rebuild_checkboxes();

    // Null until a load succeeds; it is shared and const so busy-runner lambdas can keep the table
    // alive.
    std::shared_ptr<const Table> df_;
    // Name and checkbox pairs; the checkboxes belong to the group boxes, and the pointers are
    // valid only until the next rebuild.
    std::vector<std::pair<std::string, QCheckBox*>> check_vars_group_, check_vars_max_;
    // Drug and entry pairs in pdd_drugs order; empty when no drug list was found.
    std::vector<std::pair<std::string, QLineEdit*>> pdd_entries_;
    QLabel* file_label_ = nullptr;
    QScrollArea* check_area_ = nullptr;
    QWidget* check_content_ = nullptr;
    QVBoxLayout* group_list_ = nullptr;
    QVBoxLayout* max_list_ = nullptr;
    QComboBox* sum_var_ = nullptr;
    QLineEdit* start_id_var_ = nullptr;
    QLineEdit* id_oper_var_ = nullptr;
    QVBoxLayout* pdd_list_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
};

}  // namespace corvane
