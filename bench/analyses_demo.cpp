// Opens the analysis windows on a universal file as the suite does (the dashboard holding the
// file, the sidebar's open_app) and saves their pictures: the enrollment curve, the TTD results,
// the cohort's windows and the drug timeline by drug and by PDD, with its HTML page. Prompts are
// answered by a script (TTD: gap 0, closing 31-12-2023, cycle 28), so nothing waits for a person.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/analyses_demo FILE.xlsx OUT_FOLDER [PREFIX]
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include <cstdio>

#include "analyses/ui/curva_app.h"
#include "analyses/ui/timeline_app.h"
#include "analyses/ui/ttd_results_window.h"
#include "app/tools.h"
#include "common/theme.h"
#include "dataset/global_state.h"
#include "shell/dashboard.h"
#include "shell/launcher.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"
#include "support/scripted_dialogs.h"

using namespace corvane;

namespace {

void save(QWidget* w, const QString& path) {
    QApplication::processEvents();
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: analyses_demo FILE.xlsx CARTELLA [PREFISSO]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    apply_dark_theme(app);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]) + "/" + (argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    test::ScopedDialogs dialogs;
    MainWindow main;
    MAIN_WINDOW = &main;
    main.resize(1600, 1000);
    main.show();
    dialogs->answer(file);  // the dashboard's file dialog, as a person picks the file
    load_universal_file();
    save(&main, out + "dashboard.png");
    for (auto& [id, entry] : DRUG_MAPPING_VARS) entry->setText(QStringLiteral("Farmaco %1").arg(QString::fromStdString(id)));
    register_all_tools();

    if (QWidget* w = open_app("CurvaApp", QStringLiteral("Curva Arruolamento"), true)) {
        w->resize(1600, 900);
        save(w, out + "curve.png");
        if (auto* curve = w->findChild<CurvaApp*>()) {
            dialogs->answer(0LL);
            dialogs->answer(QStringLiteral("31-12-2023"));
            dialogs->answer(28.0);
            curve->prepara_per_TTD();
            if (TtdResultsWindow* r = curve->last_results_window()) save(r, out + "ttd.png");
            save(w, out + "curve_xkm.png");
        }
    }
    const QWidgetList before = QApplication::topLevelWidgets();
    open_app("CohortApp", QStringLiteral("Cohort Analysis"), true);
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible()) {
            save(w, out + QStringLiteral("cohort%1.png").arg(++n));
            // Every tab of the window, the yearly analysis among them.
            if (auto* tabs = w->findChild<QTabWidget*>())
                for (int i = 1; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    save(w, out + QStringLiteral("cohort%1_tab%2.png").arg(n).arg(i + 1));
                }
        }

    if (QWidget* w = open_app("TimelineApp", QStringLiteral("Timeline Analisi"), true)) {
        w->resize(1600, 900);
        save(w, out + "timeline_by_drug.png");
        if (auto* t = w->findChild<TimelineApp*>()) {
            t->pdd_switch()->setChecked(true);
            save(w, out + "timeline_by_pdd.png");
            dialogs->answer(out + "timeline_by_pdd.html");
            t->export_html_interactive();
        }
    }
    for (const auto& b : dialogs->boxes) std::printf("box: %s | %s\n", qPrintable(b.title), qPrintable(b.text.left(200)));
    return 0;
}
