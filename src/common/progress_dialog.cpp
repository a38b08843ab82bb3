/*
 * Runs the work on a std::thread while the calling thread spins a local QEventLoop, so the modal
 * dialog keeps repainting. The worker's reports reach a DialogSink installed by
 * ScopedProgressSink, which forwards them to the dialog as queued calls. A cancel travels the
 * other way through an atomic flag that cancel_requested reads. When the work ends, the worker
 * posts a quit to the loop; the thread is then joined and any captured exception is rethrown on
 * the caller's thread.
 */
#include "common/progress_dialog.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "data/progress.h"

namespace corvane {

namespace {

constexpr int kShowAfterMs = 300;

// Reports from the worker reach the dialog as queued calls; only a changed text or number is sent.
class DialogSink : public ProgressSink {
public:
    explicit DialogSink(QProgressDialog* dialog) : dialog_(dialog) {}

    void report(const std::string& step, int percent) override {
        {
            std::lock_guard lock(mutex_);
            // An identical step and percentage is dropped under the lock, so a worker that reports
            // in a tight loop posts no redundant events.
            if (step == last_step_ && percent == last_percent_) return;
            last_step_ = step;
            last_percent_ = percent;
        }
        const QString text = progress_label(QString::fromStdString(step), percent);
        QMetaObject::invokeMethod(
            dialog_,
            [dialog = dialog_, text, percent] {
                // The QPointer becomes null if the dialog is destroyed before the queued call
                // runs. Once cancelled, the label set by the canceled handler is left in place.
                if (!dialog || dialog->wasCanceled()) return;
                dialog->setLabelText(text);
                if (percent < 0) {
                    // A 0..0 range makes QProgressDialog show a busy indicator for unknown
                    // progress.
                    dialog->setRange(0, 0);
                } else {
                    dialog->setRange(0, 100);
                    dialog->setValue(percent);
                }
            },
            Qt::QueuedConnection);
    }
    bool cancel_requested() const override { return cancel_.load(); }
    void cancel() { cancel_ = true; }

private:
    QPointer<QProgressDialog> dialog_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::string last_step_;
    // The value -2 differs from -1 (unknown) and from every percentage, so a first report is not
    // taken for a repeat.
    int last_percent_ = -2;
};

}  // namespace

QString progress_label(const QString& step, int percent) {
    return percent < 0 ? step : QStringLiteral("%1 %2 %").arg(step).arg(percent);
}

bool run_with_progress(QWidget* parent, const QString& title, const std::function<void()>& work) {
    QProgressDialog dialog(QStringLiteral("Avvio…"), QStringLiteral("Annulla"), 0, 0, parent);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(420);
    dialog.setValue(0);

    DialogSink sink(&dialog);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        sink.cancel();
        dialog.setLabelText(QStringLiteral("Annullamento in corso…"));
        if (auto* b = dialog.findChild<QPushButton*>()) b->setEnabled(false);
        dialog.show();
    });

    QEventLoop loop;
    std::exception_ptr error;
    bool cancelled = false;
    std::thread worker([&] {
        {
            ScopedProgressSink scope(&sink);
            try {
                work();
            } catch (const OperationCancelled&) {
                cancelled = true;
            } catch (...) {
                error = std::current_exception();
            }
        }
        // This is queued rather than called directly because the loop belongs to the window's
        // thread. If the work finishes before exec starts, the posted quit still waits in the
        // queue and ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    dialog.hide();
    if (error) std::rethrow_exception(error);
    return !cancelled;
}

}  // namespace corvane
