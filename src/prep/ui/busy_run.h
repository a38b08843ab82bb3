#pragma once
// Long work of the data-preparation windows runs on a worker thread while a busy dialog names
// the step; the window keeps painting and its input waits. The caller goes on only once the
// work is over, so the boxes that follow keep their order. A cancelled run gives nothing and
// its result is dropped when the worker ends: the window keeps its previous state.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvane::prep::ui {

// Runs `work` on a worker; false when the user cancelled. Rethrows the worker's exception here.
bool run_in_worker(QWidget* parent, const QString& step, std::function<void()> work);

template <class T>
std::optional<T> run_busy(QWidget* parent, const QString& step, std::function<T()> work) {
    auto result = std::make_shared<std::optional<T>>();
    if (!run_in_worker(parent, step, [result, work = std::move(work)] { *result = work(); })) return std::nullopt;
    return std::move(*result);
}

}  // namespace corvane::prep::ui
