// The pseudonymisation window, offscreen, with scripted dialogs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "data/workbook_file.h"
#include "prep/ui/pseudo_app.h"
#include "prep_window_support.h"
#include "support/make_table.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;

// ScopedDialogs queues answers for file dialogs and records each message box. Each step is
// therefore checked through the count and content of dlg->boxes.
TEST(PseudoWindow, ButtonsFollowTheStepsAndTheExportHoldsBothSheets) {
    ScopedDialogs dlg;
    QWidget window;
    auto* app = new PseudoApp(&window);
    window.show();
    EXPECT_FALSE(app->process_button()->isVisible());
    EXPECT_FALSE(app->export_button()->isVisible());
    EXPECT_EQ(app->start_entry()->text(), "1000");
    test::screenshot(window, "pseudo_empty.png");

    app->process_codes();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Attenzione");

    // One of the five rows has an empty code, which still appears in the table view.
    const auto path = test::workbook("codici.xlsx", {{"code", "mg"}, {"A", "1"}, {"B", "2"}, {"A", "3"}, {"", "4"}, {"C", "5"}});
    dlg->answer(QString::fromStdString(path));
    app->load_file();
    EXPECT_EQ(app->file_label()->text(), "codici.xlsx");
    EXPECT_TRUE(app->process_button()->isVisible());
    EXPECT_FALSE(app->export_button()->isVisible());
    EXPECT_EQ(app->table_view()->rowCount(), 5);
    EXPECT_EQ(window.size(), QSize(800, 550));

    app->start_entry()->setText("uno");
    app->process_codes();
    ASSERT_EQ(dlg->boxes.size(), 2u);
    EXPECT_EQ(dlg->boxes[1].title, "Errore");
    EXPECT_EQ(dlg->boxes[1].text, "Inserire un numero iniziale valido.");

    // A negative start is accepted: A, B and C become X-2Y, X-1Y and X0Y, while the empty code in
    // row 3 stays empty.
    app->start_entry()->setText("-2");
    app->process_codes();
    ASSERT_EQ(dlg->boxes.size(), 3u);
    EXPECT_EQ(dlg->boxes[2].title, "OK");
    EXPECT_TRUE(app->export_button()->isVisible());
    EXPECT_EQ(app->table_view()->item(4, 0)->text(), "X0Y");
    EXPECT_EQ(app->table_view()->item(3, 0)->text(), "");
    test::screenshot(window, "pseudo_transformed.png");

    const std::string out = test::temp_dir() + "/pseudo.xlsx";
    // Two answers are queued: the save path, then a yes for the question that follows. After these
    // the desktop records one opened file.
    dlg->answer(QString::fromStdString(out));
    dlg->answer(true);
    app->export_file();
    ASSERT_EQ(dlg->boxes.size(), 4u);
    EXPECT_EQ(dlg->boxes[3].title, "Completato");
    ASSERT_EQ(dlg.desktop().opened_files.size(), 1u);
    const auto sheets = read_workbook_file_all(out);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Dati");
    EXPECT_EQ(sheets[1].name, "Dizionario_code");
    // The dictionary lists each distinct code once, in order of first appearance.
    EXPECT_EQ(test::column_texts(sheets[1].table, "code_trasformato"), (std::vector<std::string>{"X-2Y", "X-1Y", "X0Y"}));

    // A new load starts afresh: the export button hides again.
    dlg->answer(QString::fromStdString(path));
    app->load_file();
    EXPECT_FALSE(app->export_button()->isVisible());
}
