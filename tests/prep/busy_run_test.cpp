// Work of the data-preparation windows runs on a worker while the window's thread waits.
#include <gtest/gtest.h>

#include <QThread>
#include <QWidget>
#include <stdexcept>

#include "prep/ui/busy_run.h"

using namespace corvane::prep::ui;

TEST(BusyRun, WorkRunsOnAWorkerAndItsFailureComesBackHere) {
    QWidget window;
    QThread* here = QThread::currentThread();
    auto worker = run_busy<QThread*>(&window, QStringLiteral("Prova"), [] { return QThread::currentThread(); });
    ASSERT_TRUE(worker);
    EXPECT_NE(*worker, here);
    EXPECT_THROW(run_busy<int>(&window, QStringLiteral("Prova"), []() -> int { throw std::runtime_error("rotto"); }),
                 std::runtime_error);
}
