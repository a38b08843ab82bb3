/*
 * Factory functions for the widgets shared by the ADR windows. Each creates a new widget under the
 * given parent, so Qt's parent ownership deletes it with that parent, and applies the fonts,
 * colours and table settings the windows rely on.
 */
#include "pharmacovigilance/ui/pv_widgets.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace corvane {

QLabel* make_label(const QString& text, QWidget* parent, int point_size, bool bold, bool italic) {
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Helvetica"), point_size, bold ? QFont::Bold : QFont::Normal, italic);
    label->setFont(f);
    return label;
}

QPushButton* make_button(const QString& text, ColorRole role, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    set_button_style(b, role, false);
    return b;
}

QGroupBox* make_frame(const QString& title, QWidget* parent) { return new QGroupBox(title, parent); }

// An empty colour leaves the field's default look. Otherwise the colour sets the border, and with
// filled also the text on the dark background.
QLineEdit* make_entry(QWidget* parent, const QString& color, bool filled) {
    auto* e = new QLineEdit(parent);
    if (!color.isEmpty()) {
        e->setStyleSheet(filled ? QStringLiteral("QLineEdit { background: #2b3e50; color: %1; border: 1px solid %1; padding: 3px; }")
                                      .arg(color)
                                : QStringLiteral("QLineEdit { border: 1px solid %1; padding: 3px; }").arg(color));
    }
    return e;
}

// Rows are selected whole and cells cannot be edited. The fixed height of 24 applies to every row.
QTableWidget* make_result_table(QWidget* parent, int rows, int columns) {
    auto* t = new QTableWidget(rows, columns, parent);
    t->setAlternatingRowColors(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(24);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setWordWrap(false);
    return t;
}

// The name emptyTable is how display_table finds this placeholder to remove it. The header is
// hidden when there are no headings, and nothing can be selected in it.
QTableWidget* make_empty_table(QWidget* parent, const QStringList& headings) {
    auto* t = make_result_table(parent, 0, static_cast<int>(headings.size()));
    t->setObjectName(QStringLiteral("emptyTable"));
    t->setHorizontalHeaderLabels(headings);
    t->horizontalHeader()->setVisible(!headings.isEmpty());
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    return t;
}

}  // namespace corvane
