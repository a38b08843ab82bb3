#include "analyses/ui/panel_widgets.h"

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

}  // namespace corvane
