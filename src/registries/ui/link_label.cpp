/*
 * LinkLabel shows underlined plain text with a hand cursor. On a left-button release inside its
 * bounds, it emits clicked and opens its URL through open_registry_link.
 */
#include "registries/ui/link_label.h"

#include <QFont>
#include <QMouseEvent>

#include "common/desktop.h"
#include "common/dialogs.h"

namespace corvane {

LinkLabel::LinkLabel(const QString& text, QString url, QWidget* parent) : QLabel(parent), url_(std::move(url)) {
    setTextFormat(Qt::PlainText);
    setText(text);
    QFont f(QStringLiteral("Helvetica"), 10);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label, even after a press inside it, does nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    emit clicked();
    open_registry_link(window(), url_);
}

void open_registry_link(QWidget* parent, const QString& url) {
    // An empty error string means the URL was opened.
    const QString error = desktop().open_url(url);
    if (!error.isEmpty())
        dialogs().error(parent, QStringLiteral("Errore"), QStringLiteral("Impossibile aprire il link:\n") + error);
}

}  // namespace corvane
