// Types a label per drug in the dashboard's panel, then opens the drug timeline as the suite
// does (the dashboard holding the universal file, the sidebar's open_app with the registered
// tool, which loads that file) and saves the window coloured by drug and by PDD, and the
// dashboard after the window closed.
//   xvfb-run -a build/bench/timeline_demo FILE.xlsx OUT_FOLDER
#include <QApplication>
#include <QLineEdit>

#include <cstdio>

#include "analyses/timeline_model.h"
#include "analyses/ui/timeline_app.h"
#include "app/tools.h"
#include "common/theme.h"
#include "dataset/dataset_rules.h"
#include "dataset/global_state.h"
#include "shell/dashboard.h"
#include "shell/launcher.h"
#include "shell/main_window.h"
#include "shell/ui_widgets.h"

using namespace corvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: timeline_demo FILE.xlsx CARTELLA\n");
        return 2;
    }
    apply_dark_theme(app);
    const QString file = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
    MainWindow main;
    MAIN_WINDOW = &main;
    main.show();
    LOADED_FILE_PATH = file.toStdString();
    DF_GLOBAL = std::make_shared<const Table>(load_timeline_table(file.toStdString()));
    const auto ids = drug_id_list(*DF_GLOBAL);
    update_drug_mapping_ui(ids);
    const char* names[] = {"Fantasimab", "Immaginumab", "Inventinib", "Ipotetimab"};
    for (std::size_t i = 0; i < ids.size(); ++i)  // every drug labelled: no coverage box
        DRUG_MAPPING_VARS[ids[i]]->setText(i < 4 ? names[i] : QStringLiteral("Farmaco %1").arg(QString::fromStdString(ids[i])));

    register_all_tools();
    QWidget* window = open_app("TimelineApp", QStringLiteral("Timeline Analisi"), true);
    auto* tool = window ? window->findChild<TimelineApp*>() : nullptr;
    if (!tool || !tool->timeline()) {
        std::fprintf(stderr, "la timeline non si è aperta sul file universale\n");
        return 1;
    }
    std::printf("%s: %zu pazienti\n", qPrintable(window->windowTitle()), tool->timeline()->patients.size());
    QApplication::processEvents();
    window->grab().save(out + "/timeline_by_drug.png");
    tool->pdd_switch()->setChecked(true);
    QApplication::processEvents();
    window->grab().save(out + "/timeline_by_pdd.png");
    tool->chart()->x_axis()->setRange(-0.5, 29.5);
    tool->chart()->replot();
    QApplication::processEvents();
    window->grab().save(out + "/timeline_by_pdd_zoom.png");
    window->close();
    QApplication::processEvents();
    main.grab().save(out + "/dashboard_after_close.png");
    std::printf("labels after close: %zu\n", DRUG_ID_MAPPING.size());
    return 0;
}
