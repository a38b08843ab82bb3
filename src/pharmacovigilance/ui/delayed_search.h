#pragma once
// The delayed refresh of the ADR tools while typing: one timer of the event loop, each newer
// qualifying edit cancelling the older one; the refresh gives the keyboard focus and the cursor
// back to the field being typed in.
#include <QObject>
#include <QTimer>
#include <functional>

#include "pharmacovigilance/search_refresh.h"

class QWidget;

namespace corvane {

class DelayedSearch : public QObject {
    Q_OBJECT
public:
    DelayedSearch(QObject* parent, std::function<void()> fire);
    // Cancels the pending refresh and schedules a new one.
    void schedule(int delay_ms = kSearchRefreshDelayMs);
    void cancel();
    bool pending() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

// Notes the text field of `window` that has the keyboard focus and its cursor position, moves
// the focus to the window, runs `refresh`, then gives the focus back to that field (if it still
// exists) and puts the cursor back.
void refresh_keeping_focus(QWidget* window, const std::function<void()>& refresh);

}  // namespace corvane
