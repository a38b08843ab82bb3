/*
 * Sets up the shared EMA browser for the Important Medical Events list. It passes its look and
 * rules to EmaBrowserApp, adds the version and release labels above the table, and reads workbooks
 * through read_ime_list. When the base class calls before_show with the list's columns, the sort
 * buttons are rebuilt and the hidden table is shown.
 */
#include "pharmacovigilance/ui/ime_list_ema_app.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/theme.h"
#include "pharmacovigilance/ime_list.h"

namespace corvane {

namespace {

// Titles, sizes and texts for the browser. The filter delay comes from kImeFilterDelayMs.
EmaBrowserLook ime_look() {
    EmaBrowserLook look;
    look.window_title = QStringLiteral("EMA IME List Viewer v1");
    look.size = QSize(1400, 900);
    look.heading = QStringLiteral("EMA Important Medical Events (IME) Explorer");
    look.heading_points = 20;
    look.load_text = QStringLiteral("📂 CARICA EXCEL");
    look.load_dialog_title = QStringLiteral("Seleziona file Excel IME EMA");
    look.load_filter = QStringLiteral("Excel files (*.xlsx *.xls);;All files (*.*)");
    look.load_error_title = QStringLiteral("Errore Caricamento");
    look.web_text = QStringLiteral("🌐 PAGINA EUDRAVIGILANCE");
    look.web_url = QStringLiteral(
        "https://www.ema.europa.eu/en/human-regulatory-overview/research-development/"
        "pharmacovigilance-research-development/eudravigilance/eudravigilance-system-overview");
    look.detail_title = QStringLiteral("DETTAGLIO SELEZIONE (Doppio click per filtrare)");
    look.detail_lines = 6;
    look.detail_points = 12;
    look.row_height = 35;
    look.filter_delay_ms = kImeFilterDelayMs;
    return look;
}

QLabel* info_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Segoe UI"), 10, QFont::Bold);
    label->setFont(f);
    set_role(label, ColorRole::Info);
    return label;
}

}  // namespace

IMEListEMAApp::IMEListEMAApp(QWidget* window)
    : EmaBrowserApp(window, ime_look(), EmaBrowserRules{MatchScope::Row, kImeRowCap}) {
    auto* labels = new QHBoxLayout;
    version_label_ = info_label(QStringLiteral("Versione: -"), window);
    release_label_ = info_label(QStringLiteral("Data Rilascio: -"), window);
    labels->addWidget(version_label_);
    labels->addSpacing(30);
    labels->addWidget(release_label_);
    labels->addStretch(1);
    top_area()->addLayout(labels);
    table()->hide();  // no table until a list is loaded
}

// The two labels are updated from the workbook's info cells before the list is returned, and the
// list is moved out of the result.
EmaList IMEListEMAApp::read_list(const std::string& path) {
    ImeList ime = read_ime_list(path);
    version_label_->setText(QString::fromStdString(info_a6_label(ime)));
    release_label_->setText(QString::fromStdString(info_a10_label(ime)));
    return std::move(ime.list);
}

void IMEListEMAApp::rebuild_table_ui(const QStringList& columns) {
    QStringList labels;
    // name is a copy, so columns stays unchanged. Spaces become line breaks so long headings wrap,
    // e.g. "Term name" becomes "Term" over "name".
    for (QString name : columns) labels << name.replace(QLatin1Char(' '), QLatin1Char('\n'));
    build_sort_buttons(labels, false);
    table()->show();
}

}  // namespace corvane
