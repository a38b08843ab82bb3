/*
 * Installs one application-wide event filter. Once the target widget's window has kClosingProperty
 * set to true, the filter swallows wheel, resize and scroll events aimed at scroll areas, scroll
 * bars, or direct children of a scroll area.
 */
#include "common/scrolled_frame_guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace corvane {

const char* const kClosingProperty = "corvane_closing";

namespace {

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Wheel:
            case QEvent::Resize:
            case QEvent::Scroll:
            case QEvent::ScrollPrepare:
                break;
            default:
                // Every other event type passes straight through, so ordinary traffic costs only
                // this switch.
                return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        if (!qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QScrollBar*>(w) &&
            !qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
            return false;
        // A window that is closing takes no more scroll work.
        const QWidget* top = w->window();
        return top && top->property(kClosingProperty).toBool();
    }
};

bool installed = false;

}  // namespace

void patch_scrolled_frame(QApplication& app) {
    // The flag makes repeated calls do nothing. The filter is parented to app and lives as long as
    // the application does.
    if (installed) return;
    app.installEventFilter(new Guard(&app));
    installed = true;
}

bool scrolled_frame_guard_installed() { return installed; }

}  // namespace corvane
