/*
 * Builds the suite's dark look from one table of eight colour roles and a few fixed colours.
 * apply_dark_theme sets the Fusion style, a palette and a stylesheet generated from that table;
 * apply_reader_theme applies all of it, then changes only the window colour. Widgets choose a role
 * through the dynamic properties "role" and "buttonStyle", which the stylesheet's selectors match,
 * and setting either property re-polishes the widget. role_color, role_name and widget_role index
 * the table by the ColorRole value, so its entries must stay in the enum's order.
 */
#include "common/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace corvane {

namespace {
// One colour role: the name used in property values and selectors, and its colour as a hex string
// for QColor.
struct RoleInfo {
    const char* name;
    const char* color;
};
// Colours of a dark slate theme.
constexpr RoleInfo kRoles[] = {
    {"primary", "#4c9be8"}, {"secondary", "#8a9aab"}, {"success", "#5cb85c"}, {"info", "#5bc0de"},
    {"warning", "#f0ad4e"}, {"danger", "#d9534f"},    {"light", "#abb6c2"},   {"dark", "#20374c"},
};
constexpr const char* kBackground = "#2b3e50";
constexpr const char* kSurface = "#32465a";
constexpr const char* kText = "#ffffff";

// Placeholders: %1 text, %2 background, %3 input field surface, %4 the info colour (kRoles[3]) for
// group box borders and titles, %5 the danger colour (kRoles[5]) for switch-style check boxes.
QString stylesheet() {
    QString s = QStringLiteral(R"(
QWidget { color: %1; }
QMainWindow, QDialog { background: %2; }
QPushButton { border: 2px outset #4e5d6c; border-radius: 3px; padding: 4px 10px; background: #4e5d6c; color: #ffffff; }
QPushButton:hover { background: #5d6e80; }
QPushButton:pressed { border-style: inset; }
QPushButton[link="true"] { border: none; background: transparent; color: #dfe6ed; text-align: left; padding: 6px 8px; }
QPushButton[link="true"]:hover { background: #2c3e50; color: #ffffff; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: %3; border: 1px solid #4e5d6c; color: %1; selection-background-color: #4c9be8; }
QGroupBox { border: 1px solid %4; border-radius: 4px; margin-top: 12px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: %4; }
QCheckBox[switch="true"]::indicator { width: 34px; height: 18px; border-radius: 9px; background: #4e5d6c; border: 1px solid %5; }
QCheckBox[switch="true"]::indicator:checked { background: %5; }
QScrollBar:vertical { background: %2; width: 12px; }
QScrollBar::handle:vertical { background: #4e5d6c; min-height: 20px; border-radius: 4px; }
QToolTip { color: #000000; background: #ffffe0; border: 1px solid #000000; }
)")
                    .arg(kText, kBackground, kSurface, kRoles[3].color, kRoles[5].color);
    // Three rules per role, so the eight roles add 24 lines; for "info" the selectors are
    // QLabel[role="info"], QPushButton[buttonStyle="info"] and
    // QPushButton[buttonStyle="outline-info"], the outlined one filling on hover.
    for (const auto& r : kRoles) {
        s += QStringLiteral("QLabel[role=\"%1\"] { color: %2; }\n").arg(r.name, r.color);
        s += QStringLiteral("QPushButton[buttonStyle=\"%1\"] { background: %2; border-color: %2; color: #ffffff; }\n")
                 .arg(r.name, r.color);
        s += QStringLiteral(
                 "QPushButton[buttonStyle=\"outline-%1\"] { background: transparent; border: 2px solid %2; color: %2; }\n"
                 "QPushButton[buttonStyle=\"outline-%1\"]:hover { background: %2; color: #ffffff; }\n")
                 .arg(r.name, r.color);
    }
    return s;
}

// Qt does not re-evaluate stylesheet selectors when a dynamic property changes, so unpolish and
// polish make the rule for the new value apply, and update repaints.
void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

}  // namespace

// Both read kRoles at the enum's numeric value: ColorRole::Warning is 4, giving "warning" and
// "#f0ad4e".
QColor role_color(ColorRole role) { return QColor(kRoles[static_cast<int>(role)].color); }
QString role_name(ColorRole role) { return kRoles[static_cast<int>(role)].name; }

void apply_dark_theme(QApplication& app) {
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette p;
    p.setColor(QPalette::Window, QColor(kBackground));
    p.setColor(QPalette::WindowText, QColor(kText));
    p.setColor(QPalette::Base, QColor(kSurface));
    p.setColor(QPalette::AlternateBase, QColor("#3c5166"));
    p.setColor(QPalette::Text, QColor(kText));
    p.setColor(QPalette::Button, QColor("#4e5d6c"));
    p.setColor(QPalette::ButtonText, QColor(kText));
    p.setColor(QPalette::Highlight, role_color(ColorRole::Primary));
    p.setColor(QPalette::HighlightedText, QColor(kText));
    p.setColor(QPalette::ToolTipBase, QColor("#ffffe0"));
    p.setColor(QPalette::ToolTipText, QColor("#000000"));
    p.setColor(QPalette::PlaceholderText, role_color(ColorRole::Secondary));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor("#7f8c8d"));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#7f8c8d"));
    app.setPalette(p);
    app.setStyleSheet(stylesheet());
}

// Only QPalette::Window changes; the stylesheet's QMainWindow and QDialog rule still paints
// kBackground.
void apply_reader_theme(QApplication& app) {
    apply_dark_theme(app);
    QPalette p = app.palette();
    p.setColor(QPalette::Window, QColor("#1a1a1a"));
    app.setPalette(p);
}

void set_role(QWidget* w, ColorRole role) {
    if (!w) return;
    w->setProperty("role", role_name(role));
    repolish(w);
}

// The reverse of set_role: a null widget, a missing property or an unknown name gives Light.
ColorRole widget_role(const QWidget* w) {
    const QString name = w ? w->property("role").toString() : QString();
    for (int i = 0; i < static_cast<int>(std::size(kRoles)); ++i)
        if (name == kRoles[i].name) return static_cast<ColorRole>(i);
    return ColorRole::Light;
}

// Values look like "outline-danger" or "success", matching the per-role button selectors; unlike
// set_role, the button is used without a null check.
void set_button_style(QWidget* button, ColorRole role, bool outlined) {
    button->setProperty("buttonStyle", (outlined ? "outline-" : "") + role_name(role));
    repolish(button);
}

QFont sized_font(const QFont& base, double pt, bool bold) {
    QFont f = base;
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

}  // namespace corvane
