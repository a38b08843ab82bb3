#pragma once
// Small pieces shared by the analysis windows: fonts, separators, and the search by code on a
// chart (the typed text trimmed and lower-cased; empty clears the highlight; a miss shows the
// "Ricerca" box and clears it; then the focus returns to the entry with its text selected).
#include <QFont>
#include <QFrame>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

namespace corvane {

namespace chart {
class ChartView;
}

QFont helvetica(int size, bool bold = false);
QFrame* separator(QWidget* parent);

// The new highlight after a search for the entry's text; `find` gets the lower-cased text.
std::optional<std::size_t> search_patient(QWidget* window, QLineEdit* entry,
                                          const std::function<std::optional<std::size_t>(const std::string&)>& find);
// After the redraw: focus back to the entry, its text selected, the window raised.
void refocus_search(QWidget* window, QLineEdit* entry);

// The chart's image save through the dialog seam ("Salva immagine", PNG or PDF, `name` offered)
// and its failures in an "Errore" box over `window`.
void route_image_save(chart::ChartView* chart, QWidget* window, const QString& name);

}  // namespace corvane
