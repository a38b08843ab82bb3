#pragma once
// The suite's one dark theme: Fusion, a dark palette and one stylesheet whose colour roles carry
// meaning: success (loaded, valid), warning (in progress), danger (missing, invalid), info
// (values), secondary ("N/D").
#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace corvane {

enum class ColorRole { Primary, Secondary, Success, Info, Warning, Danger, Light, Dark };

QColor role_color(ColorRole role);
QString role_name(ColorRole role);

void apply_dark_theme(QApplication& app);
// The SmPC reader's own dark appearance (background "#1a1a1a").
void apply_reader_theme(QApplication& app);

// Sets a label's colour role (its text colour) or a button's style ("outline-info", "info", ...).
void set_role(QWidget* w, ColorRole role);
ColorRole widget_role(const QWidget* w);
void set_button_style(QWidget* button, ColorRole role, bool outlined);

// A copy of a font at another point size, bold when asked.
QFont sized_font(const QFont& base, double pt, bool bold = false);

}  // namespace corvane
