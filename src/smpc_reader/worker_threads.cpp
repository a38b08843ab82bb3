/*
 * Runs each task on its own QThread. post queues callbacks onto the owner's thread and skips them
 * once the shared flag is set. Finished threads are removed by a queued slot on the owner.
 * cancel_and_wait sets the flag, joins and deletes every thread, then installs a fresh flag.
 */
#include "smpc_reader/worker_threads.h"

#include <QThread>

namespace corvane::smpc {

WorkerThreads::WorkerThreads(QObject* owner) : owner_(owner), cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

WorkerThreads::~WorkerThreads() { cancel_and_wait(); }

void WorkerThreads::start(std::function<void(const Task&)> work) {
    const int id = next_id_++;
    // Each task holds its own shared_ptr, so its flag stays valid after cancel_and_wait replaces
    // cancelled_.
    auto cancelled = cancelled_;
    QObject* owner = owner_;
    QThread* thread = QThread::create([work = std::move(work), cancelled, owner] {
        Task task;
        task.cancelled = cancelled.get();
        task.post = [cancelled, owner](Callback cb) {
            if (cancelled->load()) return;
            QMetaObject::invokeMethod(
                owner, [cancelled, cb = std::move(cb)] {
                    // Checked again here to drop callbacks that were queued before cancellation
                    // but are run after it.
                    if (!cancelled->load()) cb();
                },
                Qt::QueuedConnection);
        };
        try {
            work(task);
        } catch (...) {
            // A task reports its own failures through callbacks; nothing may leave the thread.
        }
    });
    threads_[id] = thread;
    QObject::connect(thread, &QThread::finished, owner_, [this, id] {
        auto it = threads_.find(id);
        // The entry is already gone if cancel_and_wait has deleted this thread.
        if (it == threads_.end()) return;
        it->second->wait();
        delete it->second;
        threads_.erase(it);
    }, Qt::QueuedConnection);
    thread->start();
}

void WorkerThreads::cancel_and_wait() {
    cancelled_->store(true);
    for (auto& [id, thread] : threads_) {
        thread->wait();
        delete thread;
    }
    threads_.clear();
    // Tasks started later run afresh.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
}

}  // namespace corvane::smpc
