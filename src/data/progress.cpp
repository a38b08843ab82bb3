/*
 * Keeps one sink pointer per thread. ScopedProgressSink installs a sink and restores the previous
 * one, so scopes nest and must end in reverse order. Every report checks for cancellation before
 * it reaches the sink.
 */
#include "data/progress.h"

#include <algorithm>

namespace corvane {

namespace {
thread_local ProgressSink* current_sink = nullptr;
}

ScopedProgressSink::ScopedProgressSink(ProgressSink* sink) : previous_(current_sink) { current_sink = sink; }
ScopedProgressSink::~ScopedProgressSink() { current_sink = previous_; }

void report_progress(const std::string& step, int percent) {
    if (!current_sink) return;
    if (current_sink->cancel_requested()) throw OperationCancelled();
    current_sink->report(step, percent);
}

void check_cancelled() {
    if (current_sink && current_sink->cancel_requested()) throw OperationCancelled();
}

void ProgressMeter::advance_to(double done) {
    if (!current_sink) return;
    // For example, done 37.9 of total 100 gives 37, which is reported once until 38 is reached. A
    // repeated value only checks for cancellation.
    const int percent = total_ > 0 ? static_cast<int>(std::clamp(done / total_, 0.0, 1.0) * 100) : -1;
    if (percent == last_) {
        check_cancelled();
        return;
    }
    last_ = percent;
    report_progress(step_, percent);
}

}  // namespace corvane
