#pragma once
// Pieces shared by the two ADR windows: labels in the fonts they name, coloured buttons and
// fields, labelled frames and the result table.
#include <QString>
#include <QStringList>

#include "common/theme.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace corvane {

QLabel* make_label(const QString& text, QWidget* parent, int point_size, bool bold = false, bool italic = false);
QPushButton* make_button(const QString& text, ColorRole role, QWidget* parent);
QGroupBox* make_frame(const QString& title, QWidget* parent);
// A search field: border (and, when `filled`, text on the dark field background) in `color`.
QLineEdit* make_entry(QWidget* parent, const QString& color = {}, bool filled = false);
// The table view: not paginated, no search bar, no striping; whole rows selected, read only.
QTableWidget* make_result_table(QWidget* parent, int rows, int columns);
// The table area before the first load: an empty table (with the given headings, if any) that
// holds the area's place, so the window does not hand its height to the control frames.
QTableWidget* make_empty_table(QWidget* parent, const QStringList& headings = {});

}  // namespace corvane
