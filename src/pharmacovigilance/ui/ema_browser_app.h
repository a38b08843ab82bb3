#pragma once
// The one design of the two EMA list browsers: heading, a control row (load, two filters joined
// by "OR", reset, the EMA web page), a row of sort buttons above the table, the detail of the
// clicked cell and the status line. What sets the two apart is in EmaBrowserLook and in the
// two subclasses.
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "common/tool_app.h"
#include "common/tool_tip.h"
#include "pharmacovigilance/ema_browser_state.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace corvane {

class DelayedSearch;
class EmaTableModel;

struct EmaBrowserLook {
    QString window_title;
    QSize size;
    QString heading;
    int heading_points = 20;
    QString load_text;
    QString load_dialog_title;
    QString load_filter;  // Qt's form: "Excel files (*.xlsx *.xls);;All files (*.*)"
    QString load_error_title;
    QString web_text;
    QString web_url;
    QString detail_title;
    int detail_lines = 6;
    int detail_points = 12;
    int row_height = 35;
    int min_column_width = 0;  // 0: Qt's own
    int filter_delay_ms = 0;   // 0: at every edit
};

class EmaBrowserApp : public ToolApp {
    Q_OBJECT
public:
    EmaBrowserApp(QWidget* window, EmaBrowserLook look, EmaBrowserRules rules);
    ~EmaBrowserApp() override;

    // Asks for a file, then loads it.
    void load_file();
    // Reads `path` as the browser's list and shows all its rows; on failure the error box, and the
    // previous table stays.
    void load_path(const QString& path);

    // An edit of either filter: filters at once, or after the delay (each edit restarting it).
    void on_search_change();
    void filter_data();
    void reset_filter();
    void sort_column(int col);
    void on_click(const QModelIndex& index);
    void on_double_click(const QModelIndex& index);
    // Pointer at `pos` in the table's viewport, `global` on the screen.
    void on_mouse_move(const QPoint& pos, const QPoint& global);
    void on_mouse_leave();
    void open_ema_site();

    // What the window holds, for tests.
    const EmaBrowserState& state() const { return state_; }
    QLineEdit* filter1() const { return search_var1_; }
    QLineEdit* filter2() const { return search_var2_; }
    QTableView* table() const { return table_; }
    EmaTableModel* model() const { return model_; }
    QPlainTextEdit* detail() const { return detail_; }
    QLabel* status_label() const { return status_; }
    const std::vector<QPushButton*>& sort_buttons() const { return sort_buttons_; }
    QPushButton* load_button() const { return load_button_; }
    QPushButton* web_button() const { return web_button_; }
    QLabel* tip_window() const { return cell_tip_->tip_window(); }
    QLabel* button_tip_window() const { return button_tip_->tip_window(); }
    DelayedSearch* search_job() const { return search_job_; }

protected:
    // Rows of the window above the heading (the IME labels).
    QVBoxLayout* top_area() const { return top_area_; }
    // The list in `path`; throws with the message for the error box.
    virtual EmaList read_list(const std::string& path) = 0;
    // A list was read: the table is about to show it with these columns.
    virtual void before_show(const QStringList& columns) { (void)columns; }
    // Replaces the sort buttons with one per label (each label's blanks already line breaks);
    // `tips` shows each label in a tip while the pointer is on its button.
    void build_sort_buttons(const QStringList& labels, bool tips);
    // A click on a cell, after its text went into the detail box.
    virtual void on_cell_clicked(int col, const QString& text) { (void)col; (void)text; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh_table();

    EmaBrowserLook look_;
    EmaBrowserState state_;
    EmaTableModel* model_ = nullptr;
    DelayedSearch* search_job_ = nullptr;
    std::unique_ptr<ToolTip> cell_tip_, button_tip_;
    QModelIndex last_cell_;

    QVBoxLayout* top_area_ = nullptr;
    QPushButton* load_button_ = nullptr;
    QPushButton* web_button_ = nullptr;
    QLineEdit* search_var1_ = nullptr;
    QLineEdit* search_var2_ = nullptr;
    QHBoxLayout* sort_row_ = nullptr;
    std::vector<QPushButton*> sort_buttons_;
    QTableView* table_ = nullptr;
    QPlainTextEdit* detail_ = nullptr;
    QLabel* status_ = nullptr;
};

// "Impossibile aprire il browser: {error}" in an "Errore" box when `url` does not open.
void open_web_page(QWidget* parent, const QString& url);

}  // namespace corvane
