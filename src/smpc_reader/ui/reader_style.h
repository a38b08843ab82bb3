#pragma once
// The reader's own dark look: colours of its panels, buttons, table view and highlight tags.
#include <QColor>
#include <QString>

namespace corvane::smpc::ui {

inline const char* const kReaderBackground = "#1a1a1a";
inline const char* const kPanel = "#2b2b2b";

// Status texts' colours.
inline const char* const kStatusGray = "gray";
inline const char* const kStatusYellow = "#f1c40f";
inline const char* const kStatusOrange = "orange";
inline const char* const kStatusGreen = "#2ecc71";
inline const char* const kStatusRed = "#e74c3c";

struct TagStyle {
    const char* name;
    const char* background;
    const char* foreground;
};
// Hits of the three reaction filters, then the focused hit (drawn above the others).
inline constexpr TagStyle kMatchTags[] = {
    {"match1", "#ffcc00", "black"},
    {"match2", "#90ee90", "black"},
    {"match3", "#add8e6", "black"},
};
inline constexpr TagStyle kFocusTag = {"current_focus", "#2ecc71", "white"};

// The style sheet of the reader window (root widget and everything in it).
QString reader_stylesheet();

// A button filled with `colour`, `hover` under the mouse, white text.
QString coloured_button_style(const QString& colour, const QString& hover);

}  // namespace corvane::smpc::ui
