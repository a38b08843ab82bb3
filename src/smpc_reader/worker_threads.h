#pragma once
// Work that must not block the window: each task runs on a thread of its own and hands its
// results back to the owner's thread as callbacks queued on its event loop, run in the order
// queued. A task never touches the owner's objects itself.
//
// When the owner goes (or cancel_and_wait is called), running tasks are told to stop (`cancelled`)
// and waited for; callbacks they queue from then on are dropped.
#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QThread;

namespace corvane::smpc {

class WorkerThreads {
public:
    using Callback = std::function<void()>;
    struct Task {
        std::function<void(Callback)> post;  // queues a callback on the owner's thread
        const std::atomic<bool>* cancelled;
    };

    explicit WorkerThreads(QObject* owner);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void start(std::function<void(const Task&)> work);
    int running() const { return static_cast<int>(threads_.size()); }
    void cancel_and_wait();

private:
    QObject* owner_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::map<int, QThread*> threads_;
    int next_id_ = 0;
};

}  // namespace corvane::smpc
