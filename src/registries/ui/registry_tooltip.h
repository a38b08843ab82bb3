#pragma once
// The registry tables' own hover tip: a borderless window beside the pointer with the full
// text of a cell, dark with white text, wrapped at 400 pixels.
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>

class QWidget;

namespace corvane {

class Tooltip {
public:
    explicit Tooltip(QWidget* owner);
    ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // Opens at `global` moved 15 px right and 10 px down; does nothing while a tip is open or
    // for an empty text.
    void show_tip(const QString& text, const QPoint& global);
    void hide_tip();
    QWidget* tip_window() const { return tip_window_; }
    QLabel* label() const { return label_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> tip_window_;
    QPointer<QLabel> label_;
};

}  // namespace corvane
