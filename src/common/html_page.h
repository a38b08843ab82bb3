#pragma once
// Writes an interactive chart as one self-contained HTML page: the plotly.js script (embedded
// into the executable at build time) stands inline, so the page opens without a network.
#include <QString>

#include <string>
#include <string_view>

#include "common/html_figure.h"

namespace corvane {

// Whether the charting script was embedded at build time. The HTML exports refuse with their
// own message when it was not.
extern const bool HTML_CHARTS_AVAILABLE;

// The embedded plotly.js script, empty when it was not embedded.
std::string_view plotly_script();
// Its version, e.g. "2.35.3"; empty when it was not embedded.
std::string_view plotly_version();
// The script every page carries after plotly.js: it draws the traces a figure marks with
// Trace::drawn_in_bulk in a few paths (html_marks.js).
std::string_view marks_script();

namespace html {

// The whole page. The browser tab shows page_title, or the figure's title when it is empty.
// Throws when the charting script is missing.
std::string render_page(const Figure& figure, const QString& page_title = {});
// Renders the page and writes it atomically at path. Throws with a readable message.
void write_page(const std::string& path, const Figure& figure, const QString& page_title = {});

}  // namespace html
}  // namespace corvane
