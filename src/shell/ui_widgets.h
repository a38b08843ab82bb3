#pragma once
// The dashboard's widgets by key, filled once when the main window is built, and the editable
// values of the drug label panel. User-interface thread only.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

namespace corvane {

inline std::map<std::string, QPointer<QWidget>> UI_WIDGETS;
inline std::map<std::string, QPointer<QLineEdit>> DRUG_MAPPING_VARS;
// The main window, parent of every tool window and box of the suite.
inline QPointer<QWidget> MAIN_WINDOW;

// The widget registered under `key` if it still exists, else nullptr.
template <typename W = QWidget>
W* ui_widget(const std::string& key) {
    auto it = UI_WIDGETS.find(key);
    if (it == UI_WIDGETS.end() || !it->second) return nullptr;
    return qobject_cast<W*>(it->second.data());
}

}  // namespace corvane
