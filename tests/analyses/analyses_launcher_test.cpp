// The sidebar's "Aderenze" and "Popolazione" entries: the registered tools open on the universal
// file and show their results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include "app/tools.h"
#include "dataset/global_state.h"
#include "shell/launcher.h"
#include "shell/ui_widgets.h"
#include "support/scripted_dialogs.h"

namespace corvane {
namespace {

// Tools are registered and the global state reset first. The launcher then finds both tools by
// name, and they read the file from LOADED_FILE_PATH.
TEST(AnalysesLauncher, AdherenceAndCohortOpenOnTheUniversalFile) {
    test::ScopedDialogs d;
    register_all_tools();
    reset_global_state();
    auto main = std::make_unique<QWidget>();
    MAIN_WINDOW = main.get();
    LOADED_FILE_PATH = std::string(CORVANE_EXAMPLES) + "/universal_example.xlsx";

    QWidget* adherence = open_app("AdherenceApp", "Analisi Aderenze", true);
    ASSERT_NE(adherence, nullptr);
    EXPECT_EQ(adherence->windowTitle(), "Analisi Aderenze");
    QStringList labels;
    // Collects every label text so the file name and the figures block can be found without
    // knowing the layout.
    for (auto* l : adherence->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("File: universal_example.xlsx")) << labels.join(" | ").toStdString();
    // The figures text must appear in exactly one label.
    EXPECT_TRUE(labels.filter("Media Aritmetica (Paz.):").size() == 1);

    QWidget* cohort = open_app("CohortApp", "Cohort Analysis", true);
    ASSERT_NE(cohort, nullptr);
    EXPECT_TRUE(cohort->isVisible());
    EXPECT_EQ(cohort->windowTitle(), "Risultati dell'Analisi Finale");
    EXPECT_NE(cohort->findChild<QTabWidget*>(), nullptr);
    EXPECT_TRUE(d->boxes.empty()) << d->boxes.front().text.toStdString();

    // The global pointer is cleared before the widget it points to is destroyed, and the state is
    // reset so later tests start clean.
    MAIN_WINDOW = nullptr;
    main.reset();
    reset_global_state();
}

}  // namespace
}  // namespace corvane
