/*
 * Checks the worker threads tied to an owner object. Tasks run off the calling thread, and the
 * results they post back run on the owner's thread in posting order. Cancelling, or the end of the
 * owner, stops delivery. wait_until keeps the event loop turning, which posted callbacks need in
 * order to run here.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "smpc_reader/worker_threads.h"

using corvane::smpc::WorkerThreads;

namespace {
// Polls `done` while handling events in slices of up to 20 ms, for at most `ms` milliseconds, then
// returns the last check, so a timeout gives false.
template <class Pred>
bool wait_until(Pred done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
}  // namespace

TEST(WorkerThreads, CallbacksRunOnTheOwnersThreadInOrder) {
    QObject owner;
    WorkerThreads workers(&owner);
    std::vector<int> seen;
    std::atomic<bool> worker_elsewhere{false};
    bool callbacks_here = true;
    const QThread* ui = QThread::currentThread();
    workers.start([&](const WorkerThreads::Task& task) {
        worker_elsewhere = QThread::currentThread() != ui;
        for (int i = 0; i < 5; ++i)
            task.post([&, i] {
                callbacks_here = callbacks_here && QThread::currentThread() == ui;
                seen.push_back(i);
            });
    });
    ASSERT_TRUE(wait_until([&] { return seen.size() == 5 && workers.running() == 0; }));
    EXPECT_TRUE(worker_elsewhere);
    EXPECT_TRUE(callbacks_here);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerThreads, OwnerGoneMeansTasksStopAndResultsAreDropped) {
    std::atomic<bool> saw_cancel{false};
    int delivered = 0;
    {
        QObject owner;
        WorkerThreads workers(&owner);
        workers.start([&](const WorkerThreads::Task& task) {
            while (!task.cancelled->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            saw_cancel = true;
            task.post([&] { ++delivered; });
        });
        EXPECT_EQ(workers.running(), 1);
        // cancel_and_wait sets the task's flag and blocks until the loop above has exited, so
        // running() is already zero on the next line.
        workers.cancel_and_wait();
        EXPECT_EQ(workers.running(), 0);
        // A task started afterwards runs normally.
        workers.start([&](const WorkerThreads::Task& task) { task.post([&] { delivered += 10; }); });
        ASSERT_TRUE(wait_until([&] { return delivered == 10; }));
        workers.start([&](const WorkerThreads::Task& task) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            task.post([&] { delivered += 100; });
        });
    }  // destroyed while the last task runs: it is waited for, and its result dropped
    // Handles any callback still queued. delivered staying at 10 shows that neither the cancelled
    // task's post nor the last task's post ran.
    QCoreApplication::processEvents();
    EXPECT_TRUE(saw_cancel);
    EXPECT_EQ(delivered, 10);
}

TEST(WorkerThreads, AnExceptionStaysInsideItsThread) {
    QObject owner;
    WorkerThreads workers(&owner);
    workers.start([](const WorkerThreads::Task&) { throw std::runtime_error("boom"); });
    EXPECT_TRUE(wait_until([&] { return workers.running() == 0; }));
}
