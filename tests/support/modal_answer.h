#pragma once
// Answers Qt's own dialogs in widget tests as a person would: a timer waits for the next modal
// window (the one the call under test opens) and hands it to `act`.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace corvane::test {

inline void on_next_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

}  // namespace corvane::test
