/*
 * Shares small helpers among the analysis windows: a font and separator factory, and the code
 * search that turns an entry's text into a patient index or none. It also holds the refocus step
 * after a redraw, and the hook that sends a chart's image save through the dialogs and reports
 * failures.
 */
#include "analyses/ui/panel_widgets.h"

#include "common/chart_view.h"
#include "common/dialogs.h"

namespace corvane {

QFont helvetica(int size, bool bold) { return QFont(QStringLiteral("Helvetica"), size, bold ? QFont::Bold : QFont::Normal); }

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

std::optional<std::size_t> search_patient(QWidget* window, QLineEdit* entry,
                                          const std::function<std::optional<std::size_t>(const std::string&)>& find) {
    // A miss shows the box and returns no highlight, the same result as an empty entry.
    const QString text = entry->text().trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    if (const auto found = find(text.toStdString())) return found;
    dialogs().information(window, QStringLiteral("Ricerca"), QStringLiteral("Codice '%1' non trovato.").arg(text));
    return std::nullopt;
}

void refocus_search(QWidget* window, QLineEdit* entry) {
    entry->setFocus();
    entry->selectAll();
    if (window) window->raise();
}

void route_image_save(chart::ChartView* chart, QWidget* window, const QString& name) {
    chart->nav_bar()->set_suggested_name(name);
    chart->nav_bar()->set_save_path_provider([window](const QString& suggested) {
        // A cancelled dialog gives an empty QString to the nav bar.
        const auto p = dialogs().save_file(window, QStringLiteral("Salva immagine"),
                                           QStringLiteral("PNG (*.png);;PDF (*.pdf)"), QStringLiteral("png"), suggested);
        return p ? *p : QString();
    });
    // The chart is the context object, so the connection ends when the chart is destroyed.
    QObject::connect(chart->nav_bar(), &chart::NavBar::save_failed, chart,
                     [window](const QString& message) { dialogs().error(window, QStringLiteral("Errore"), message); });
}

}  // namespace corvane
