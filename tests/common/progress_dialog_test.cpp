// Work behind the progress dialog: results, errors and cancel come back to the caller's thread,
// and the window's thread keeps running its events meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "common/progress_dialog.h"
#include "data/progress.h"

using namespace corvane;

namespace {

// Returns the first visible progress dialog among the top-level widgets, or nullptr when none is
// shown; it is polled because the dialog exists only while work runs.
QProgressDialog* shown_progress() {
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(ProgressDialog, LabelText) {
    EXPECT_EQ(progress_label("Lettura del foglio…", 45), "Lettura del foglio… 45 %");
    // A negative percentage leaves the text without a figure.
    EXPECT_EQ(progress_label("Controllo dei dati…", -1), "Controllo dei dati…");
}

TEST(ProgressDialog, ResultComesBackAndTheEventLoopRuns) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The work below takes about 11 × 20 ms = 220 ms, so at least five 10 ms ticks can only happen
    // if the caller's thread kept processing events rather than blocking.
    timer.start(10);
    const auto main_thread = std::this_thread::get_id();
    std::thread::id worker_thread;
    // With no parent widget the dialog is top-level; the result holds the lambda's value when the
    // work finished.
    const auto result = run_with_progress_result(nullptr, "Prova", [&] {
        worker_thread = std::this_thread::get_id();
        for (int i = 0; i <= 10; ++i) {
            report_progress("Passo…", i * 10);
            sleep_ms(20);
        }
        return 42;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 42);
    EXPECT_NE(worker_thread, main_thread);
    EXPECT_GE(ticks, 5);  // the window's timers kept firing during the work
}

TEST(ProgressDialog, ErrorsAreThrownOnTheCallersThread) {
    EXPECT_THROW(run_with_progress(nullptr, "Prova", [] { throw std::runtime_error("Errore lettura"); }),
                 std::runtime_error);
    // Repeated so the message, not just the type, is shown to reach the caller intact.
    try {
        run_with_progress(nullptr, "Prova", [] { throw std::runtime_error("Errore lettura"); });
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Errore lettura");
    }
}

TEST(ProgressDialog, CancelStopsTheWorkAtItsNextReport) {
    std::atomic<int> reports_after_cancel{0};
    std::atomic<bool> finished{false};
    QString label;
    // Runs once the dialog's wait starts spinning events. It waits up to 5 s for the dialog and
    // then for a reading label, records that label, and clicks the button.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return shown_progress() != nullptr; }, 5000)) return;
        QTest::qWaitFor([] { return shown_progress()->labelText().startsWith("Lettura"); }, 2000);
        label = shown_progress()->labelText();
        shown_progress()->findChild<QPushButton*>()->click();  // "Annulla"
    });
    const bool done = run_with_progress(nullptr, "Caricamento", [&] {
        for (int i = 0; i < 1000; ++i) {
            // i / 10 gives percentages 0 to 99, and 1000 × 10 ms is about 10 s, so the click
            // arrives long before the loop could end.
            report_progress("Lettura del foglio…", i / 10);
            sleep_ms(10);
        }
        finished = true;
    });
    // A false result with the loop unfinished shows the work stopped at a report after the click;
    // the recorded label carries the percentage, and the dialog is gone.
    EXPECT_FALSE(done);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(label.startsWith("Lettura del foglio… ")) << label.toStdString();
    EXPECT_TRUE(label.endsWith(" %")) << label.toStdString();
    EXPECT_EQ(shown_progress(), nullptr);
}

// Without a dialog around it, reporting costs nothing and never cancels.
TEST(ProgressDialog, ReportsOutsideAnyDialogAreIgnored) {
    EXPECT_NO_THROW(report_progress("Passo…", 10));
    EXPECT_NO_THROW(check_cancelled());
    // A meter advanced outside any dialog must not throw either.
    ProgressMeter meter("Lettura del foglio…", 100);
    EXPECT_NO_THROW(meter.advance_to(50));
}
