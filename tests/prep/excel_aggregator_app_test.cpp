// The two-table window, offscreen, with scripted dialogs: loads, join check, mismatch report
// and the consolidated export.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "data/workbook_file.h"
#include "prep/ui/excel_aggregator_app.h"
#include "prep/ui/mismatch_report.h"
#include "prep_window_support.h"
#include "support/make_table.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;

namespace {

// Ticks every box whose column name equals name exactly; a name not offered changes nothing.
void tick(const ExcelAggregatorApp::Choices& list, const std::string& name) {
    for (const auto& [n, box] : list)
        if (n == name) box->setChecked(true);
}

}  // namespace

// Answers are queued on dlg before each action and used in order, and every box shown is recorded
// with its title and text.
TEST(AggregatorWindow, LoadsJoinsReportsAndExports) {
    ScopedDialogs dlg;
    QWidget window;
    auto* app = new ExcelAggregatorApp(&window);
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(app->process_button()->isEnabled());
    EXPECT_TRUE(app->join_frame()->isHidden());
    test::screenshot(window, "aggregator_empty.png");

    // The empty fourth heading brings up the Intestazioni Invalide box and later becomes Unnamed:
    // 3. Codes keep their text, leading zeros and blank included, in the preview.
    const auto t1 = test::workbook("tabella1.xlsx", {{"cod", "mg", "reparto", ""},
                                                     {"00123", "10", "A", "x"},
                                                     {" 123", "5", "B", ""},
                                                     {"9", "1", "A", ""},
                                                     {"abc", "2", "C", ""}});
    dlg->answer(QString::fromStdString(t1));
    app->load_file(1);
    EXPECT_EQ(dlg->titles(), (std::vector<QString>{"Intestazioni Invalide", "Analisi Dati T1", "Caricato"}));
    EXPECT_EQ(app->file_label()->text(), "T1: tabella1.xlsx");
    EXPECT_TRUE(app->process_button()->isEnabled());
    // One choice for each column of Table 1, the unnamed one included.
    EXPECT_EQ(app->choices(ExcelAggregatorApp::Group).size(), 4u);
    EXPECT_EQ(app->preview()->columnCount(), 4);
    EXPECT_EQ(app->preview()->item(1, 0)->text(), " 123");

    const auto t2 = test::workbook("tabella2.xlsx", {{"key", "reparto"}, {"123", "R1"}, {"ABC", "R2"}, {"77", "R3"}});
    dlg->answer(QString::fromStdString(t2));
    app->load_file(2);
    EXPECT_EQ(dlg->boxes.back().text, "Tabella 2 caricata con successo!");
    EXPECT_FALSE(app->join_frame()->isHidden());
    EXPECT_EQ(app->file_label()->text(), "T1: tabella1.xlsx | T2: tabella2.xlsx");

    // Processing with Table 2 loaded but no keys chosen stops.
    tick(app->choices(ExcelAggregatorApp::Group), "cod");
    tick(app->choices(ExcelAggregatorApp::Sum), "mg");
    // With two tables loaded but no join applied, processing stops instead of exporting.
    app->process_and_export();
    EXPECT_EQ(dlg->boxes.back().text, "Devi configurare ed applicare il Join se hai caricato due tabelle.");

    app->join_key_var(1)->setCurrentText("cod");
    app->join_key_var(2)->setCurrentText("key");
    // 00123, " 123" and abc find 123 and ABC in Table 2, so only 9 and 77 are reported. Table 2's
    // columns are appended, its clashing reparto is renamed reparto_T2, and the choices are
    // cleared.
    app->apply_join();
    ASSERT_NE(app->mismatch_report(), nullptr);
    EXPECT_EQ(app->mismatch_report()->list(1)->toPlainText(), "• 9");
    EXPECT_EQ(app->mismatch_report()->list(2)->toPlainText(), "• 77");
    EXPECT_EQ(app->columns_active(), (std::vector<std::string>{"cod", "mg", "reparto", "Unnamed: 3", "key", "reparto_T2"}));
    EXPECT_FALSE(app->choices(ExcelAggregatorApp::Group)[0].second->isChecked());  // choices cleared
    test::screenshot(*app->mismatch_report(), "mismatch_report.png");
    app->mismatch_report()->close();

    tick(app->choices(ExcelAggregatorApp::Group), "cod");
    tick(app->choices(ExcelAggregatorApp::Sum), "mg");
    tick(app->choices(ExcelAggregatorApp::Multi), "reparto_T2");
    const std::string out = test::temp_dir() + "/consolidato.xlsx";
    // Three answers, used in order: No to the incomplete-join question, the save path, then No to
    // the question in the success box.
    dlg->answer(false);  // "Join Incompleto": only the matched rows
    dlg->answer(QString::fromStdString(out));
    dlg->answer(false);
    const std::size_t before = dlg->boxes.size();
    app->process_and_export();
    ASSERT_EQ(dlg->boxes.size(), before + 2);
    EXPECT_EQ(dlg->boxes[before].title, "Join Incompleto");
    EXPECT_EQ(dlg->boxes[before + 1].title, "Successo");
    const Table saved = read_workbook_file(out);
    EXPECT_EQ(saved.column_names(),
              (std::vector<std::string>{"cod", "mg_SOMMA", "reparto_T2_CONTEGGIO_VALORI", "reparto_T2_ELENCO_VALORI"}));
    // Only matched rows are kept. 00123 and " 123" fall in group 123 and sum 10 + 5 = 15, abc is
    // grouped as ABC with 2, and 9 is gone.
    EXPECT_EQ(test::column_texts(saved, "cod"), (std::vector<std::string>{"123", "ABC"}));
    EXPECT_EQ(test::column_texts(saved, "mg_SOMMA"), (std::vector<std::string>{"15", "2"}));
    test::screenshot(window, "aggregator_joined.png");
}
