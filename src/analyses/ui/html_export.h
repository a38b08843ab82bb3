#pragma once
// The interactive-chart export of the adherence and cohort windows: the availability check, the
// save dialog, the page written atomically and the boxes ("Errore", "Export Completo").
#include <QString>
#include <QWidget>

#include <functional>

#include "common/html_figure.h"

namespace corvane {

// False, after the error box, when the charting script was not built in.
bool html_charts_ready(QWidget* parent);
// Asks for the path (".html"), builds the figure and writes the page; a failure shows
// "Impossibile esportare HTML: {error}". Cancelling does nothing.
void save_html_page(QWidget* parent, const QString& suggested_name, const std::function<html::Figure()>& figure);

}  // namespace corvane
