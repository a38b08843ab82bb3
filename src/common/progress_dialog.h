#pragma once
// Long work off the window's thread: a worker thread runs it while a modal progress dialog names
// the step ("Lettura del foglio… 45 %") and offers "Annulla". The window keeps repainting and
// answering; the caller's code stays sequential (this returns when the work is over), so the
// boxes that follow keep their order.
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace corvane {

// Runs `work` on a worker thread with the progress dialog. Returns false when the user cancelled
// (the work ended with OperationCancelled); any other exception of the work is thrown again here.
// The dialog appears only when the work lasts more than a moment.
bool run_with_progress(QWidget* parent, const QString& title, const std::function<void()>& work);

// The same for work that gives a result: none when cancelled.
template <class F>
auto run_with_progress_result(QWidget* parent, const QString& title, F&& work)
    -> std::optional<std::invoke_result_t<F>> {
    std::optional<std::invoke_result_t<F>> result;
    if (!run_with_progress(parent, title, [&] { result.emplace(work()); })) return std::nullopt;
    return result;
}

// The dialog's text for a step and its percentage (-1: unknown).
QString progress_label(const QString& step, int percent);

}  // namespace corvane
