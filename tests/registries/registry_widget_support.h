/*
 * Drives and reads a RegistryPanel in widget tests. cell_center scrolls the table to a cell and
 * finds its middle, send_mouse delivers a made-up mouse event to the table's viewport, and the
 * click and move helpers pair the two. The reading helpers go through the panel's page model for
 * headings and cell texts, and through the children of the chips area for chips, counting only the
 * ones visible within that area.
 */
#pragma once
// Helpers for the registry widget tests: pointer events on table cells, texts of the view.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <string>
#include <vector>

#include "registries/ui/registry_page_model.h"
#include "registries/ui/registry_panel.h"
#include "registries/ui/registry_table_view.h"

namespace corvane::test {

inline QPoint cell_center(RegistryPanel& p, int row, int col) {
    QTableView* t = p.table_view()->table();
    // Scrolling comes first because visualRect gives a point outside the viewport for a cell that
    // is off screen, and the click would then miss it.
    t->scrollTo(t->model()->index(row, col));
    return t->visualRect(t->model()->index(row, col)).center();
}

inline void send_mouse(RegistryPanel& p, QEvent::Type type, const QPoint& pos, Qt::MouseButton button) {
    QWidget* vp = p.table_view()->table()->viewport();
    // Only a press carries the button in the held set; a release or a move carries none, as after
    // a real release.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    // The position is relative to the viewport, and mapToGlobal supplies the matching screen
    // position.
    QMouseEvent e(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event at once, so the panel's handlers have run by the time the
    // helper returns.
    QApplication::sendEvent(vp, &e);
}

inline void right_click(RegistryPanel& p, int row, int col) {
    const QPoint pos = cell_center(p, row, col);
    send_mouse(p, QEvent::MouseButtonPress, pos, Qt::RightButton);
    send_mouse(p, QEvent::MouseButtonRelease, pos, Qt::RightButton);
}

inline void left_click(RegistryPanel& p, int row, int col) {
    const QPoint pos = cell_center(p, row, col);
    send_mouse(p, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    send_mouse(p, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

inline void move_to(RegistryPanel& p, int row, int col) {
    send_mouse(p, QEvent::MouseMove, cell_center(p, row, col), Qt::NoButton);
}

// Headings as the view shows them.
inline std::vector<std::string> headings(RegistryPanel& p) {
    std::vector<std::string> out;
    auto* m = p.page_model();
    // Reads the header text through the model, as the view would show it.
    for (int c = 0; c < m->columnCount(); ++c) out.push_back(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    return out;
}

// One column of the shown page.
inline std::vector<std::string> page_column(RegistryPanel& p, int col) {
    std::vector<std::string> out;
    auto* m = p.page_model();
    for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->cell_text(r, col).toStdString());
    return out;
}

// Texts of the chips, in order (or the empty-list text).
inline std::vector<std::string> chip_texts(RegistryPanel& p) {
    std::vector<std::string> out;
    for (QLabel* l : p.chips_area()->findChildren<QLabel*>())
        if (l->isVisibleTo(p.chips_area())) out.push_back(l->text().toStdString());
    return out;
}

inline std::vector<QLabel*> chip_labels(RegistryPanel& p) {
    std::vector<QLabel*> out;
    for (QLabel* l : p.chips_area()->findChildren<QLabel*>())
        if (l->isVisibleTo(p.chips_area()) && l->property("chipIndex").isValid()) out.push_back(l);
    return out;
}

inline QPushButton* chip_close(RegistryPanel& p, int index) {
    int i = 0;
    for (QPushButton* b : p.chips_area()->findChildren<QPushButton*>())
        if (b->isVisibleTo(p.chips_area()) && i++ == index) return b;
    return nullptr;
}

}  // namespace corvane::test
