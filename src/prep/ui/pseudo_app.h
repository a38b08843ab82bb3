/*
 * Declares the pseudonymisation tool window. The public methods are the three button steps plus
 * the preview. The accessors expose the two tables and the widgets, so the steps can be driven and
 * checked without clicks.
 */
#pragma once
// "Pseudoanonimizzazione": the treatment codes of a workbook replaced by pseudonyms, exported
// with the dictionary that links them to the codes as read.
#include <QString>
#include <memory>
#include <optional>

#include "common/tool_app.h"
#include "data/table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvane {

class PseudoApp : public ToolApp {
    Q_OBJECT
public:
    explicit PseudoApp(QWidget* window);

    void load_file();
    void load_path(const QString& path);
    void show_preview(const Table& table, std::size_t rows);
    void process_codes();
    void export_file();

    const std::shared_ptr<const Table>& df() const { return df_; }
    const std::shared_ptr<const Table>& df_dict() const { return df_dict_; }
    QLabel* file_label() const { return file_label_; }
    QLineEdit* start_entry() const { return start_entry_; }
    QPushButton* process_button() const { return process_button_; }
    QPushButton* export_button() const { return export_button_; }
    QTableWidget* table_view() const { return table_; }

private:
    // df_ holds the loaded table and, after processing, the transformed one; df_dict_ is set only
    // by process_codes and reset by load_path.
    std::shared_ptr<const Table> df_, df_dict_;
    QLabel* file_label_ = nullptr;
    QLineEdit* start_entry_ = nullptr;
    QPushButton* process_button_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QTableWidget* table_ = nullptr;
};

}  // namespace corvane
