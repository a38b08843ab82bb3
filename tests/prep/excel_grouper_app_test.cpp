// The grouper window, offscreen, with scripted dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "common/qt_dialogs.h"
#include "common/recent_folders.h"
#include "data/workbook_file.h"
#include "prep/ui/excel_grouper_app.h"
#include "prep_window_support.h"
#include "support/make_table.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;

namespace {

// Ticks each box whose name is in names; the other boxes keep their state.
void tick(const std::vector<std::pair<std::string, QCheckBox*>>& boxes, const std::vector<std::string>& names) {
    for (const auto& [name, box] : boxes)
        if (std::find(names.begin(), names.end(), name) != names.end()) box->setChecked(true);
}

}  // namespace

TEST(GrouperWindow, LoadsGroupsAndSavesWithItsBoxesInOrder) {
    ScopedDialogs dlg;
    QWidget window;
    auto* app = new ExcelGrouperApp(&window);
    // The frames' titles, in the order findChildren yields them.
    QStringList frames;
    for (auto* g : window.findChildren<QGroupBox*>()) frames << g->title();
    EXPECT_EQ(frames, (QStringList{"Caricamento e Selezione", "Raggruppa per (es. code, dos)",
                                   "Prendi Massimo di (es. ddn, sex, drug_id)", "Parametri Aggiuntivi", "Anteprima Dati"}));
    EXPECT_EQ(app->file_label()->text(), "Nessun file caricato");
    EXPECT_EQ(app->start_id_var()->text(), "1");
    EXPECT_EQ(app->id_oper_var()->text(), "OP_001");
    test::screenshot(window, "grouper_empty.png");

    // Processing before any load shows one box and nothing else.
    app->process_data();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].text, "Devi prima caricare un file Excel.");

    // Headings are lower-cased with blanks turned to underscores: "Drug ID" becomes drug_id and
    // "mg tot" becomes mg_tot. No column is then named mg, which brings up the Campi Mancanti box.
    const auto path = test::workbook("erogazioni.xlsx", {{"Code", "DOS", "DDN", "Sex", "Drug ID", "mg tot"},
                                                        {"101", "2023-01-10", "1950-05-01", "M", " A ", "100"},
                                                        {"101", "2023-03-01", "1950-05-01", "M", " A ", "50"},
                                                        {"102", "2023-02-01", "1960-12-31", "F", "B", "10"}});
    dlg->answer(QString::fromStdString(path));
    app->load_excel();
    ASSERT_EQ(dlg->boxes.size(), 2u);
    EXPECT_EQ(dlg->boxes[1].title, "Campi Mancanti");  // "mg tot" becomes mg_tot, not mg
    EXPECT_EQ(app->file_label()->text(), "File caricato: erogazioni.xlsx");
    ASSERT_EQ(app->check_vars_group().size(), 6u);
    EXPECT_EQ(app->check_vars_max()[5].first, "mg_tot");
    EXPECT_EQ(app->sum_var()->count(), 6);
    // One price entry for each distinct drug id. Its text is kept untrimmed, as " A ", and each
    // entry starts at 0.00.
    ASSERT_EQ(app->pdd_entries().size(), 2u);
    EXPECT_EQ(app->pdd_entries()[0].first, " A ");
    EXPECT_EQ(app->pdd_entries()[0].second->text(), "0.00");
    EXPECT_TRUE(app->preview()->toPlainText().startsWith("code"));

    tick(app->check_vars_group(), {"code", "dos"});
    tick(app->check_vars_max(), {"ddn", "sex", "drug_id"});
    app->sum_var()->setCurrentText("mg_tot");
    // A comma decimal is accepted: 12,5 is saved as 12.5.
    app->pdd_entries()[0].second->setText("12,5");
    test::screenshot(window, "grouper_loaded.png");
    const std::string out = test::temp_dir() + "/raggruppato.xlsx";
    dlg->answer(QString::fromStdString(out));
    // The save path, then No to opening the file, which is why no file is opened afterwards.
    dlg->answer(false);
    app->process_data();
    ASSERT_EQ(dlg->boxes.size(), 3u) << dlg->boxes.back().text.toStdString();
    EXPECT_EQ(dlg->boxes[2].title, "Successo");
    EXPECT_EQ(dlg->boxes[2].text, QString::fromStdString("File salvato correttamente:\n" + out + "\n\nVuoi aprire il file?"));
    EXPECT_TRUE(app->preview()->toPlainText().startsWith("Anteprima del risultato ELABORATO (prime 10 righe):\n\n"));
    const Table saved = read_workbook_file(out);
    // The sum column is saved as mg, and the grouping gives three rows: 101 on two dates, then
    // 102. Drug A's rows get pdd 12.5, while B's entry was left at 0.
    EXPECT_EQ(saved.column_names(),
              (std::vector<std::string>{"id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"}));
    EXPECT_EQ(test::column_texts(saved, "pdd"), (std::vector<std::string>{"12.5", "12.5", "0"}));
    EXPECT_TRUE(dlg.desktop().opened_files.empty());
    test::screenshot(window, "grouper_processed.png");
}

// With Qt's own dialogs, as a person uses them: the path is typed once and Return pressed; the
// file dialog asks about replacing an existing file at most once, and nothing else asks for the
// path again before the file is written. Every modal window met is named, in order.
TEST(GrouperWindow, QtSaveAsksForThePathOnce) {
    // Settings go to a temporary folder, so remembering out_dir as the last save folder leaves the
    // user's own settings untouched. The file dialog then opens there, and the bare name typed is
    // written as raggruppato.xlsx.
    QTemporaryDir config, out_dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    remember_folder(file_dialog_kind(true, QStringLiteral("Excel files (*.xlsx)")), out_dir.path() + "/x.xlsx");
    // Real Qt dialogs replace the scripted ones until the previous set is restored at the end.
    auto previous = set_dialogs(std::make_unique<QtDialogs>());
    QStringList seen;
    QWidget* last = nullptr;
    QTimer watch;
    // Every 30 ms the watcher handles the active modal window once; last stops it handling a
    // window that is still open a second time.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last) return;
        last = w;
        if (auto* d = qobject_cast<QFileDialog*>(w)) {
            seen << "file";
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("raggruppato"));
            // Pressed from the event loop: a box the key opens must meet this watcher again.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // The success question after saving (the columns' notice shares its title).
            const bool ours = box->windowTitle() == QStringLiteral("Successo") && box->button(QMessageBox::No);
            // Any other box with a Yes button is taken as the replace question and answered Yes.
            const bool replace = box->button(QMessageBox::Yes) && !ours;
            // An unexpected box is recorded with its title and text, so a failure shows what it
            // said.
            seen << (ours ? "successo" : replace ? "replace" : box->windowTitle() + ": " + box->text());
            if (ours || replace) box->button(ours ? QMessageBox::No : QMessageBox::Yes)->click();
            else box->buttons().first()->click();
        } else if (!qobject_cast<QProgressDialog*>(w)) {
            seen << w->metaObject()->className();
            w->close();
        }
    });
    watch.start(30);
    QWidget window;
    auto* app = new ExcelGrouperApp(&window);
    app->load_path(QString::fromStdString(test::workbook("erogazioni_qt.xlsx", {{"code", "dos", "ddn", "sex", "drug_id", "mg", "pdd"},
                                                                                  {"101", "2023-01-10", "1950-05-01", "M", "A", "100", "1"},
                                                                                  {"102", "2023-02-01", "1960-12-31", "F", "B", "10", "2"}})));
    // Kept so the failure message shows what loading opened.
    const QStringList after_load = seen;
    tick(app->check_vars_group(), {"code", "dos"});
    tick(app->check_vars_max(), {"ddn", "sex", "drug_id"});
    app->sum_var()->setCurrentText("mg");
    const QString target = out_dir.path() + "/raggruppato.xlsx";
    // The first run writes a new file. The second finds it already there and must ask to replace
    // it exactly once.
    for (bool exists : {false, true}) {
        seen.clear();
        last = nullptr;
        app->process_data();
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_EQ(seen, exists ? QStringList({"file", "replace", "successo"}) : QStringList({"file", "successo"}))
            << "loading showed: " << after_load.join(", ").toStdString();
    }
    // Stopped before the dialogs are restored, so it acts on nothing after the test.
    watch.stop();
    set_dialogs(std::move(previous));
}
