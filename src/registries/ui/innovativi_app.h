#pragma once
// "RazE1 - Innovativi Merger": the agency's innovative-drugs workbook (every sheet) and the
// early-access list in one registry table, rows coloured by the sheet they come from.
#include <string>
#include <vector>

#include "common/tool_app.h"
#include "data/table.h"

class QLabel;
class QPushButton;
class QWidget;

namespace corvane {

class LinkLabel;
class RegistryPanel;

inline constexpr const char* kAifaInnovativeUrl = "https://www.aifa.gov.it/farmaci-innovativi";
inline constexpr const char* kAifaCompassionateUrl = "https://www.aifa.gov.it/farmaci-a-uso-compassionevole";

class InnovativiApp : public ToolApp {
    Q_OBJECT
public:
    explicit InnovativiApp(QWidget* window);

    void load_file();
    void load_eap_file();

    RegistryPanel* panel() const { return panel_; }
    QLabel* file_label() const { return file_label_; }
    QPushButton* file_button() const { return file_button_; }
    QPushButton* eap_button() const { return eap_button_; }
    LinkLabel* innovative_link() const { return innovative_link_; }
    LinkLabel* compassionate_link() const { return compassionate_link_; }
    QWidget* legend() const { return legend_; }

    std::vector<std::string> sheet_names_order;

private:
    // The combined table after a load of one kind; the panel shows it.
    void show_combined(Table combined);

    RegistryPanel* panel_;
    QLabel* file_label_;
    QPushButton* file_button_;
    QPushButton* eap_button_;
    LinkLabel* innovative_link_;
    LinkLabel* compassionate_link_;
    QWidget* legend_;
};

}  // namespace corvane
