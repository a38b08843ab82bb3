/*
 * Keeps at most one tip label for an owner widget: show_tip creates a tool-tip window holding the
 * text, and hide_tip or the destructor closes it. The label deletes itself on close, and the
 * QPointer tip_ becomes null if the label is destroyed elsewhere.
 */
#include "common/tool_tip.h"

#include <QFont>
#include <QLabel>

namespace corvane {

ToolTip::ToolTip(QWidget* owner) : owner_(owner) {}

ToolTip::~ToolTip() { hide_tip(); }

void ToolTip::show_tip(const QString& text, int x, int y) {
    if (tip_ || text.isEmpty()) return;
    auto* tip = new QLabel(text, owner_, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip->setWordWrap(true);
    tip->setMaximumWidth(400);
    tip->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Normal));
    tip->setStyleSheet(QStringLiteral("QLabel { background: #ffffe0; color: #000000; border: 1px solid #000000; padding: 2px 5px; }"));
    tip->adjustSize();
    tip->move(x + 20, y + 20);
    tip->show();
    tip_ = tip;
}

void ToolTip::hide_tip() {
    if (tip_) tip_->close();
    tip_ = nullptr;
}

}  // namespace corvane
