#pragma once
// A paginated table: a table view over one page of rows (100), with page navigation below it.
// Columns keep the widths they are given; cells and headings are centred; rows are not striped.
// Pointer events over the cells are handed on as signals, and the view's own right-click
// handling never runs.
#include <QModelIndex>
#include <QPoint>
#include <QWidget>

#include "registries/ui/registry_page_model.h"

class QLabel;
class QPushButton;
class QTableView;

namespace corvane {

class RegistryTableView : public QWidget {
    Q_OBJECT
public:
    RegistryTableView(RegistryPageModel* model, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    RegistryPageModel* model() const { return model_; }
    void set_column_widths(const std::vector<int>& widths);

    QPushButton* first_button() const { return first_; }
    QPushButton* previous_button() const { return previous_; }
    QPushButton* next_button() const { return next_; }
    QPushButton* last_button() const { return last_; }
    QLabel* page_label() const { return page_label_; }

signals:
    void heading_clicked(int column);
    // Positions in the viewport of the table, and on the screen.
    void right_pressed(QPoint pos, QPoint global);
    void left_released(QPoint pos);
    void pointer_moved(QPoint pos, QPoint global);
    void pointer_left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update_navigation();

    RegistryPageModel* model_;
    QTableView* table_;
    QPushButton* first_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* last_;
    QLabel* page_label_;
};

}  // namespace corvane
