#pragma once
// "RazE1 - Excel Merger": the agency's closed and active monitoring registries merged into one
// registry table. The closed file is loaded first, then the active one; their file-name dates
// are compared and the date of the registries is shown.
#include <optional>
#include <string>

#include "common/tool_app.h"
#include "registries/registry_merge.h"

class QLabel;
class QPushButton;

namespace corvane {

class LinkLabel;
class RegistryPanel;

inline constexpr const char* kAifaRegistriesUrl = "https://www.aifa.gov.it/registri-e-piani-terapeutici1";

class RazE1App : public ToolApp {
    Q_OBJECT
public:
    explicit RazE1App(QWidget* window);

    void load_chiusi();
    void load_attivi();

    RegistryPanel* panel() const { return panel_; }
    QLabel* date_label() const { return date_label_; }
    QPushButton* chiusi_button() const { return chiusi_button_; }
    QPushButton* attivi_button() const { return attivi_button_; }
    LinkLabel* agency_link() const { return agency_link_; }

    std::optional<CleanedRegistry> chiusi_df, attivi_df;
    std::optional<std::string> chiusi_date, attivi_date;

private:
    RegistryPanel* panel_;
    QLabel* date_label_;
    QPushButton* chiusi_button_;
    QPushButton* attivi_button_;
    LinkLabel* agency_link_;
};

}  // namespace corvane
