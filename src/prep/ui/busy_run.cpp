/*
 * Starts the work on a QThread and runs a local event loop behind a window-modal progress dialog
 * until the thread finishes or the user cancels. The state the thread writes sits behind a
 * shared_ptr that the thread's lambda also holds, so it outlives a cancelled call. The thread
 * deletes itself once finished.
 */
#include "prep/ui/busy_run.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <atomic>
#include <exception>

namespace corvane::prep::ui {

namespace {

struct WorkerState {
    std::exception_ptr error;
    std::atomic<bool> done{false};
};

}  // namespace

bool run_in_worker(QWidget* parent, const QString& step, std::function<void()> work) {
    auto state = std::make_shared<WorkerState>();
    QThread* thread = QThread::create([state, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop loop;
    QProgressDialog busy(step, QStringLiteral("Annulla"), 0, 0, parent);
    busy.setWindowTitle(QStringLiteral("Elaborazione in corso"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(400);
    busy.setAutoReset(false);
    busy.setAutoClose(false);
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&busy, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    thread->start();
    // When the work has already ended, no loop is entered.
    if (!state->done) loop.exec(QEventLoop::ExcludeSocketNotifiers);
    busy.reset();
    // done still false means the loop quit through cancel; the thread keeps running with its own
    // copies of state and work.
    if (!state->done) return false;  // cancelled: the worker finishes on its own
    if (state->error) std::rethrow_exception(state->error);
    return true;
}

}  // namespace corvane::prep::ui
