/*
 * Runs a callback once typing pauses: `schedule` restarts one single-shot timer whose timeout
 * calls the stored callback, so a burst of calls fires it only once. `refresh_keeping_focus` wraps
 * any refresh so the focused line edit inside the window gets its focus and cursor back.
 */
#include "pharmacovigilance/ui/delayed_search.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace corvane {

DelayedSearch::DelayedSearch(QObject* parent, std::function<void()> fire) : QObject(parent), fire_(std::move(fire)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (fire_) fire_();
    });
}

void DelayedSearch::schedule(int delay_ms) {
    timer_.stop();
    timer_.start(delay_ms);
}

void DelayedSearch::cancel() { timer_.stop(); }

void refresh_keeping_focus(QWidget* window, const std::function<void()>& refresh) {
    // QPointer turns null if the refresh deletes the field, so the restore below is skipped
    // instead of touching a freed widget.
    QPointer<QLineEdit> entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (entry && window && !window->isAncestorOf(entry)) entry = nullptr;
    const int cursor = entry ? entry->cursorPosition() : 0;
    if (window) window->setFocus(Qt::OtherFocusReason);
    refresh();
    if (entry) {
        entry->setFocus(Qt::OtherFocusReason);
        entry->setCursorPosition(cursor);
    }
}

}  // namespace corvane
