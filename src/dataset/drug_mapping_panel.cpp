/*
 * Holds one process-wide rebuild callback; installing replaces the previous one, and a call with
 * none installed does nothing.
 */
#include "dataset/drug_mapping_panel.h"

namespace corvane {

namespace {
std::function<void()>& panel_rebuild() {
    static std::function<void()> rebuild;
    return rebuild;
}
}  // namespace

void set_drug_mapping_panel_rebuild(std::function<void()> rebuild) { panel_rebuild() = std::move(rebuild); }

void rebuild_drug_mapping_panel() {
    if (const auto& rebuild = panel_rebuild()) rebuild();
}

}  // namespace corvane
