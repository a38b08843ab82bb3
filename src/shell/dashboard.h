#pragma once
// The dashboard's operations over the process-wide state and the widgets of UI_WIDGETS.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace corvane {

void load_universal_file();
void recalculate_dates();
void recalculate_short_treatments();
void update_global_gciclo();
void update_short_treatments();
// Rebuilds the drug label panel; without a list, from DF_GLOBAL when it is set.
void update_drug_mapping_ui(const std::optional<std::vector<std::string>>& ids = std::nullopt);
void update_mapping_value(const std::string& drug_id, QLineEdit* entry);
void toggle_sd_filter(bool on);
// The "🔄 Aggiorna" button.
void refresh_drug_labels();

}  // namespace corvane
