/*
 * Configures the shared list browser for a CSV of studies: a fixed look, MatchScope::Cell rules,
 * sort buttons with tips taken from kRwdColumns, and an empty table with those column names before
 * any load. read_list delegates to read_rwd_studies. A click on a cell of the URL column offers,
 * after a yes/no question, to open its address in the browser.
 */
#include "pharmacovigilance/ui/ema_rwd_studies_app.h"


#include "common/dialogs.h"
#include "common/web_address.h"
#include "pharmacovigilance/rwd_studies.h"
#include "pharmacovigilance/ui/ema_table_model.h"

namespace corvane {

namespace {

EmaBrowserLook rwd_look() {
    EmaBrowserLook look;
    look.window_title = QStringLiteral("EMA RWD Studies Viewer v1");
    look.size = QSize(1800, 900);
    look.heading = QStringLiteral("EMA RWD Studies Explorer");
    look.heading_points = 22;
    look.load_text = QStringLiteral("📂 CARICA CSV");
    look.load_dialog_title = QStringLiteral("Seleziona file CSV EMA");
    look.load_filter = QStringLiteral("CSV files (*.csv);;All files (*.*)");
    look.load_error_title = QStringLiteral("Errore");
    look.web_text = QStringLiteral("🌐 RICERCA DARWIN EU");
    look.web_url = QStringLiteral("https://catalogues.ema.europa.eu/search?f%5B0%5D=content_type%3Adarwin_study");
    look.detail_title = QStringLiteral("DETTAGLIO SELEZIONE (Doppio click su cella per aggiungere al Filtro 1)");
    look.detail_lines = 5;
    look.detail_points = 11;
    look.row_height = 40;
    look.min_column_width = 80;
    look.filter_delay_ms = 0;
    return look;
}

QStringList rwd_columns() {
    QStringList names;
    // Column names come from kRwdColumns as UTF-8, in table order; the sort labels in the
    // constructor come from the same list, so buttons and columns match one to one.
    for (const auto& c : kRwdColumns) names << QString::fromUtf8(c.name);
    return names;
}

}  // namespace

EMARWDStudiesApp::EMARWDStudiesApp(QWidget* window)
    : EmaBrowserApp(window, rwd_look(), EmaBrowserRules{MatchScope::Cell, std::nullopt}) {
    QStringList labels;
    for (const auto& c : kRwdColumns) labels << QString::fromUtf8(c.label);
    build_sort_buttons(labels, true);
    model()->refresh(rwd_columns());  // the empty fourteen-column table
}

EmaList EMARWDStudiesApp::read_list(const std::string& path) { return read_rwd_studies(path); }

void EMARWDStudiesApp::on_cell_clicked(int col, const QString& text) {
    // value(col) gives an empty string for an out-of-range col, which never equals the URL
    // column's name. The "http" test runs before trimming, so text with leading blanks is ignored.
    if (model()->columns().value(col) != QLatin1String(kRwdUrlColumn) || !text.startsWith(QLatin1String("http"))) return;
    const QString address = text.trimmed();
    if (!is_web_address(address)) return;  // only http and https addresses open
    // The question shows the text as clicked, while the trimmed address is what opens.
    if (dialogs().ask_yes_no(window(), QStringLiteral("Apri Sito"), QStringLiteral("Vai a:\n%1").arg(text)))
        open_web_page(window(), address);
}

}  // namespace corvane
