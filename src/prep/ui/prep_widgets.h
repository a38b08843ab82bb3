#pragma once
// Small widget helpers of the data-preparation windows.
#include <QString>
#include <functional>

#include "common/theme.h"
#include "data/table.h"
#include "prep/prep_error.h"

class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace corvane::prep::ui {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* make_label(const QString& text, QWidget* parent, const QString& family = {}, int point_size = 0,
                   bool bold = false, bool italic = false);
QPushButton* make_button(const QString& text, ColorRole role, QWidget* parent, int width_chars = 0);
// About n average characters of the widget's font, for "n characters wide" fields.
int chars_wide(const QWidget* w, int n);

// The box of a notice or of a stop, through the dialog seam.
void show_box(QWidget* parent, BoxTone tone, const QString& title, const QString& text);
inline void show_notice(QWidget* parent, const Notice& n) { show_box(parent, n.tone, q(n.title), q(n.text)); }
inline void show_stop(QWidget* parent, const StopError& e) { show_box(parent, e.tone(), q(e.title()), QString::fromUtf8(e.what())); }

// Columns headed by the names, the first `rows` rows as text (empty cells blank).
void fill_table_view(QTableWidget* view, const Table& table, std::size_t rows, int min_width, bool widen_by_name);

// Removes and deletes every widget of a layout.
void clear_layout(QLayout* layout);

// Writes a file on a worker, then asks `question` under `title`; yes opens the file with the
// system's default application. Failures of the writing or the opening are thrown.
void write_and_offer_open(QWidget* window, const QString& path, const QString& title, const QString& question,
                          std::function<void()> write);

// Gives the keyboard focus back to a tool window after a box.
void refocus(QWidget* window);

}  // namespace corvane::prep::ui
