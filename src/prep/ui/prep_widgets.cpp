/*
 * Shared widget helpers for the preparation windows: label and button factories, a width measure
 * in average characters, a box chosen by tone, a table-to-grid filler, a layout emptier, the
 * write-then-offer-open step and a focus restorer.
 */
#include "prep/ui/prep_widgets.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "common/desktop.h"
#include "common/dialogs.h"
#include "prep/ui/busy_run.h"
#include "data/value_text.h"

namespace corvane::prep::ui {

// The font is only touched when an option is given. In that case bold and italic are set exactly
// to the flags, so false clears them even if the inherited font had them.
QLabel* make_label(const QString& text, QWidget* parent, const QString& family, int point_size, bool bold, bool italic) {
    auto* label = new QLabel(text, parent);
    if (!family.isEmpty() || point_size > 0 || bold || italic) {
        QFont f = label->font();
        if (!family.isEmpty()) f.setFamily(family);
        if (point_size > 0) f.setPointSize(point_size);
        f.setBold(bold);
        f.setItalic(italic);
        label->setFont(f);
    }
    return label;
}

QPushButton* make_button(const QString& text, ColorRole role, QWidget* parent, int width_chars) {
    auto* b = new QPushButton(text, parent);
    set_button_style(b, role, false);
    if (width_chars > 0) b->setMinimumWidth(chars_wide(b, width_chars));
    return b;
}

// For example, an average character width of 7 px and n = 30 give 7 × 30 + 12 = 222 px; the 12 px
// allows for frame and padding.
int chars_wide(const QWidget* w, int n) { return QFontMetrics(w->font()).averageCharWidth() * n + 12; }

void show_box(QWidget* parent, BoxTone tone, const QString& title, const QString& text) {
    switch (tone) {
        case BoxTone::Information: dialogs().information(parent, title, text); break;
        case BoxTone::Warning: dialogs().warning(parent, title, text); break;
        case BoxTone::Error: dialogs().error(parent, title, text); break;
    }
}

// Shows at most `rows` rows, capped at the table's row count. Each column is 120 px wide, or with
// widen_by_name the larger of 120 and 8 px per header character (a 20-character header gives 160).
// min_width then raises either value. Cells are centred only when widen_by_name is set.
void fill_table_view(QTableWidget* view, const Table& table, std::size_t rows, int min_width, bool widen_by_name) {
    // Removes the old items and header labels before the new counts are set.
    view->clear();
    const std::size_t n = std::min(rows, table.row_count());
    view->setColumnCount(static_cast<int>(table.column_count()));
    view->setRowCount(static_cast<int>(n));
    QStringList headers;
    for (std::size_t c = 0; c < table.column_count(); ++c) headers << q(table.column(c).name);
    view->setHorizontalHeaderLabels(headers);
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const int by_name = widen_by_name ? std::max(120, 8 * static_cast<int>(headers[static_cast<int>(c)].size())) : 120;
        view->setColumnWidth(static_cast<int>(c), std::max(min_width, by_name));
        for (std::size_t r = 0; r < n; ++r) {
            auto* item = new QTableWidgetItem(q(text_form(table.at(r, c))));
            if (widen_by_name) item->setTextAlignment(Qt::AlignCenter);
            view->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
}

// Takes item 0 until the layout is empty. Widgets are deleted later from the event loop, not at
// once; every layout item itself is deleted here.
void clear_layout(QLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
}

void write_and_offer_open(QWidget* window, const QString& path, const QString& title, const QString& question,
                          std::function<void()> write) {
    // If the write does not complete, nothing is asked or opened.
    if (!run_in_worker(window, QStringLiteral("Salvataggio..."), std::move(write))) return;
    if (!dialogs().ask_yes_no(window, title, question)) return;
    const QString err = desktop().open_file(path);
    // An open failure comes back as text and is rethrown, so the caller's handler reports it.
    if (!err.isEmpty()) throw std::runtime_error(err.toStdString());
}

void refocus(QWidget* window) {
    if (!window) return;
    window->activateWindow();
    window->setFocus();
}

}  // namespace corvane::prep::ui
