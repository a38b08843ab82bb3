// Pictures of the two registry windows, empty and with the example files loaded, for a look by eye. Runs
// only when CORVANE_SCREENSHOT_DIR names a folder; run under xvfb-run for real fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>

#include "common/theme.h"
#include "registries/ui/innovativi_app.h"
#include "registries/ui/raz_e1_app.h"
#include "registries/registry_widget_support.h"
#include "support/scripted_dialogs.h"

using namespace corvane;

namespace {

// Joins the build-time examples root with the registries folder, e.g. "farmaci_innovativi.xlsx"
// gives "<root>/registries/farmaci_innovativi.xlsx".
std::string examples(const char* name) { return std::string(CORVANE_EXAMPLES) + "/registries/" + name; }

void save(QWidget& w, const std::string& dir, const char* name) {
    // Lets pending layout and paint events run, then waits 100 ms more, so the picture shows the
    // settled window.
    QApplication::processEvents();
    QTest::qWait(100);
    // A failed save ends only this helper, because a fatal assertion in a subroutine returns from
    // the subroutine, not from the test.
    ASSERT_TRUE(w.grab().save(QString::fromStdString(dir + "/" + name)));
}

}  // namespace

TEST(RegistryScreens, BothWindowsWithTheExamples) {
    const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "CORVANE_SCREENSHOT_DIR not set";
    // The dark theme is applied to the whole application before any window exists, so every
    // picture uses it.
    apply_dark_theme(*qobject_cast<QApplication*>(QApplication::instance()));
    // Each answer below is queued before the load that asks for a file, so that load opens the
    // named example without a real dialog.
    test::ScopedDialogs dlg;

    QWidget w1;
    // The parent widget owns the app and deletes it when the test ends.
    auto* raz = new RazE1App(&w1);
    w1.show();
    save(w1, dir, "raze1_empty.png");
    dlg->answer(QString::fromStdString(examples("registri_chiusi_15-03-2024.xlsx")));
    raz->load_chiusi();
    dlg->answer(QString::fromStdString(examples("registri_attivi_15-03-2024.xlsx")));
    raz->load_attivi();
    save(w1, dir, "raze1.png");
    // Two filters and a search narrow the view before the picture is taken.
    raz->panel()->add_filter({FilterRecord::Type::Text, "Oncologia", "Area terapeutica"});
    raz->panel()->add_filter({FilterRecord::Type::Exact, "Attivi", "Origine"});
    raz->panel()->search_field()->setText("nib");
    raz->panel()->do_search();
    // Moving the pointer over row 0, column 4 makes any hover effect show in the picture.
    test::move_to(*raz->panel(), 0, 4);
    save(w1, dir, "raze1_filtered.png");

    QWidget w2;
    auto* inn = new InnovativiApp(&w2);
    w2.show();
    save(w2, dir, "innovativi_empty.png");
    dlg->answer(QString::fromStdString(examples("farmaci_innovativi.xlsx")));
    inn->load_file();
    dlg->answer(QString::fromStdString(examples("farmaci_uso_compassionevole.xlsx")));
    inn->load_eap_file();
    save(w2, dir, "innovativi.png");
}
