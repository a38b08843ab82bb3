/*
 * Supplies the reader's dark style sheet and a helper that builds style sheets for coloured
 * buttons. Rules apply by object name (readerRoot, topBar, previewBox, tableView, aiResponse,
 * drugName, legend) or by dynamic property (readerButton, filterField, countLabel), so a widget
 * opts in through setObjectName or setProperty, as the reactions tab's export button does. A
 * property set after the sheet has been applied takes effect only once the widget is polished
 * again.
 */
#include "smpc_reader/ui/reader_style.h"

namespace corvane::smpc::ui {

// Setting add-line and sub-line to zero size removes the scroll bar arrow buttons. The minimum
// handle length keeps the handle grabbable in very long views.
QString reader_stylesheet() {
    return QStringLiteral(R"(
QWidget#readerRoot { background: #1a1a1a; }
QLabel { color: #dce4ee; }
QScrollBar:vertical { background: #2b2b2b; width: 14px; border: none; }
QScrollBar::handle:vertical { background: #4a4d50; min-height: 24px; border-radius: 6px; margin: 2px; }
QScrollBar:horizontal { background: #2b2b2b; height: 14px; border: none; }
QScrollBar::handle:horizontal { background: #4a4d50; min-width: 24px; border-radius: 6px; margin: 2px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QFrame#topBar, QFrame#filterBar { background: #2b2b2b; border-radius: 6px; }
QFrame#topBar QLabel, QFrame#filterBar QLabel { background: transparent; }
QPushButton[readerButton="true"] { background: #FFA500; color: white; border: none; border-radius: 6px; padding: 6px 14px; font-weight: bold; }
QPushButton[readerButton="true"]:hover { background: #FFB84D; }
QPushButton[readerButton="true"]:pressed { background: #e69500; }
QLineEdit { background: #343638; color: #dce4ee; border: 2px solid #565b5e; border-radius: 6px; padding: 3px 6px; }
QLineEdit[filterField="true"] { color: #FF8C00; font-weight: bold; background: #343638; border: 2px solid #565b5e; border-radius: 6px; padding: 3px 6px; }
QLabel#drugName { color: #5dade2; font-size: 20px; font-weight: bold; }
QLabel#legend { color: gray; font-size: 11px; font-style: italic; }
QLabel[countLabel="true"] { font-size: 11px; color: #dce4ee; }
QPlainTextEdit#previewBox { background: #1d1e1e; color: #dce4ee; border: 1px solid #3a3a3a; border-radius: 6px; }
QTabWidget::pane { border: 1px solid #3a3a3a; background: #2b2b2b; }
QTabBar::tab { background: #333333; color: white; padding: 6px 14px; border-top-left-radius: 6px; border-top-right-radius: 6px; }
QTabBar::tab:selected { background: #1f538d; }
QTreeWidget#tableView { background: #2b2b2b; alternate-background-color: #2b2b2b; color: white; border: none; }
QTreeWidget#tableView::item { height: 30px; color: white; }
QTreeWidget#tableView::item:selected { background: #1f538d; }
QTreeWidget#tableView QHeaderView { background: #2b2b2b; border: none; }
QTreeWidget#tableView QHeaderView::section { background: #333333; color: white; border: none; padding: 4px 6px; }
QPlainTextEdit#aiResponse { background: #1d1e1e; color: #dce4ee; border: 1px solid #3a3a3a; border-radius: 6px; font-size: 14px; }
)");
}

// %1 becomes `colour` and %2 becomes `hover`. The disabled look stays grey whatever colours are
// passed in.
QString coloured_button_style(const QString& colour, const QString& hover) {
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: none; border-radius: 6px; padding: 6px 10px; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:disabled { background: #555555; color: #aaaaaa; }")
        .arg(colour, hover);
}

}  // namespace corvane::smpc::ui
