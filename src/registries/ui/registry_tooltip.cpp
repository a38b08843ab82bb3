/*
 * Shows at most one hover tip at a time, in a frameless tool-tip window parented to the owner
 * widget, and closes it on request or when the Tooltip is destroyed. The QPointer members turn
 * null by themselves if Qt deletes the window or label first, so hide_tip can be called at any
 * time.
 */
#include "registries/ui/registry_tooltip.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "common/theme.h"

namespace corvane {

Tooltip::Tooltip(QWidget* owner) : owner_(owner) {}

Tooltip::~Tooltip() { hide_tip(); }

void Tooltip::show_tip(const QString& text, const QPoint& global) {
    // A second call while a tip is open is ignored, so a caller that wants new text must call
    // hide_tip first.
    if (tip_window_ || text.isEmpty()) return;
    auto* tip = new QFrame(owner_, Qt::ToolTip | Qt::FramelessWindowHint);
    // Closing the frame deletes it, which also clears tip_window_ and label_.
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    tip->setObjectName(QStringLiteral("registryTip"));
    tip->setStyleSheet(QStringLiteral("QFrame#registryTip { background: %1; }").arg(role_color(ColorRole::Secondary).name()));
    auto* layout = new QVBoxLayout(tip);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(tip);
    // Plain text, so markup characters in a cell show as they are.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setMaximumWidth(400);
    label->setFont(QFont(QStringLiteral("Helvetica"), 10));
    label->setStyleSheet(
        QStringLiteral("QLabel { background: #2b3e50; color: white; border: 1px solid white; padding: 5px; }"));
    layout->addWidget(label);
    tip->adjustSize();
    tip->move(global + QPoint(15, 10));
    tip->show();
    tip_window_ = tip;
    label_ = label;
}

void Tooltip::hide_tip() {
    if (tip_window_) tip_window_->close();
    tip_window_ = nullptr;
    label_ = nullptr;
}

}  // namespace corvane
