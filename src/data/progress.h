#pragma once
// Progress of a long piece of work, reported by the thread that does it: the step's name and how
// far it is. Whoever started the work installs a sink for that thread (a progress dialog); without
// one a report costs one thread-local read. The sink may ask the work to stop: the next report
// then throws OperationCancelled, which unwinds the work before it changed anything it had not
// finished (files are written atomically, shared state is replaced only at the end).
#include <exception>
#include <string>

namespace corvane {

class OperationCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Operazione annullata"; }
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // `percent` is 0 to 100, or -1 when the step cannot say how far it is.
    virtual void report(const std::string& step, int percent) = 0;
    virtual bool cancel_requested() const = 0;
};

// Installs a sink for the calling thread while it lives.
class ScopedProgressSink {
public:
    explicit ScopedProgressSink(ProgressSink* sink);
    ~ScopedProgressSink();
    ScopedProgressSink(const ScopedProgressSink&) = delete;
    ScopedProgressSink& operator=(const ScopedProgressSink&) = delete;

private:
    ProgressSink* previous_;
};

// Tells the calling thread's sink, if any; throws OperationCancelled when it asked to stop.
void report_progress(const std::string& step, int percent = -1);
// Throws OperationCancelled when the calling thread's sink asked to stop.
void check_cancelled();

// Percentages of one step, told only when the whole number changes.
class ProgressMeter {
public:
    ProgressMeter(std::string step, double total) : step_(std::move(step)), total_(total) {}
    void advance_to(double done);

private:
    std::string step_;
    double total_;
    int last_ = -1;
};

}  // namespace corvane
