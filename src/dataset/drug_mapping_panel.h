#pragma once
// A way for tools to have the dashboard's drug label panel rebuilt after they change
// DRUG_ID_MAPPING, without depending on the main window: the dashboard installs the rebuild
// when it is built; without a dashboard (corvane-cli, model tests) the call does nothing.
#include <functional>

namespace corvane {

void set_drug_mapping_panel_rebuild(std::function<void()> rebuild);
// Rebuilds the panel from the current labels (the dashboard's update_drug_mapping_ui with no list).
void rebuild_drug_mapping_panel();

}  // namespace corvane
