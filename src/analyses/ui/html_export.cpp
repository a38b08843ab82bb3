/*
 * Gates and runs the interactive-chart export. html_charts_ready shows the "Errore" box when the
 * charting component is not built in. save_html_page asks for the path before it calls figure, so
 * a cancelled dialog builds nothing.
 */
#include "analyses/ui/html_export.h"

#include "common/dialogs.h"
#include "common/html_page.h"

namespace corvane {

bool html_charts_ready(QWidget* parent) {
    if (HTML_CHARTS_AVAILABLE) return true;
    dialogs().error(parent, QStringLiteral("Errore"), QStringLiteral("Il componente per i grafici interattivi non è installato."));
    return false;
}

void save_html_page(QWidget* parent, const QString& suggested_name, const std::function<html::Figure()>& figure) {
    const auto path = dialogs().save_file(parent, QStringLiteral("Salva grafico HTML"), QStringLiteral("HTML files (*.html)"),
                                          QStringLiteral("html"), suggested_name);
    if (!path) return;
    // Any exception from building the figure or writing the page ends in the error box. The
    // success box comes only after write_page has returned.
    try {
        html::write_page(path->toStdString(), figure());
    } catch (const std::exception& e) {
        dialogs().error(parent, QStringLiteral("Errore"), QStringLiteral("Impossibile esportare HTML: ") + QString::fromUtf8(e.what()));
        return;
    }
    dialogs().information(parent, QStringLiteral("Export Completo"), QStringLiteral("File salvato: ") + *path);
}

}  // namespace corvane
