#pragma once
// A borderless hover tip owned by a widget: light yellow, wrapped at 400 pixels, shown 20
// pixels below and right of the pointer.
#include <QLabel>
#include <QPointer>
#include <QString>

class QWidget;

namespace corvane {

class ToolTip {
public:
    explicit ToolTip(QWidget* owner);
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // Does nothing while a tip is shown or when the text is empty.
    void show_tip(const QString& text, int x, int y);
    void hide_tip();
    QLabel* tip_window() const { return tip_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QLabel> tip_;
};

}  // namespace corvane
