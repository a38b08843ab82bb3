// The two EMA list browsers, offscreen, with scripted dialogs and a recording desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/theme.h"
#include "data/dates.h"
#include "data/xlsx_writer.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/ema_rwd_studies_app.h"
#include "pharmacovigilance/ui/ema_table_model.h"
#include "pharmacovigilance/ui/ime_list_ema_app.h"
#include "pv_test_files.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;
using corvane::test::temp_dir;

namespace {

// Used both for the hover tip and for the double-click filter.
const char* const kLongTerm = "Drug reaction with eosinophilia (DRESS)";  // over 20 characters

std::string ime_workbook() {
    const std::string path = temp_dir() + "/ime_window.xlsx";
    // Cells are zero-based, so (5,0) is A6 and (9,0) is A10, the two cells the window reports in
    // its info labels.
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet("IME");
    // The date carries a number format, but the label later shows it as a timestamp, not in that
    // format.
    s.write_datetime(5, 0, make_datetime(2024, 3, 15), XlsxStyle{.number_format = std::string("d mmmm yyyy")});
    s.write_text(9, 0, "IME list version 27.0");
    const char* headings[] = {"PT Code", "PT Name", "Primary SOC Name"};
    // The headings sit on the twelfth row with the data below, and the three headings become three
    // sort buttons.
    for (std::uint16_t c = 0; c < 3; ++c) s.write_text(11, c, headings[c]);
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"Renal failure", "Renal and urinary disorders"},
        {"Hepatic failure", "Hepatobiliary disorders"},
        {kLongTerm, "Immune system disorders"},
        {"Agranulocytosis", "Blood disorders"},
    };
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        // Codes fall from 19100004 to 19100001.
        s.write_number(12 + r, 0, 19100004 - r);
        s.write_text(12 + r, 1, rows[r].first);
        s.write_text(12 + r, 2, rows[r].second);
    }
    wb.save();
    return path;
}

std::string rwd_csv() {
    const std::string path = temp_dir() + "/rwd_window.csv";
    // Three studies: one with a proper https link, one whose address lacks its colon, and one with
    // a non-web scheme. The second description is quoted across a line break, so it stays one cell
    // and the file has three rows.
    pvtest::put_file(path,
                     "Title,URL LINK,EU PAS number,Study description,Outcomes\n"
                     "Renal outcomes study,https://catalogues.ema.europa.eu/node/3100,EUPAS1,Acute kidney injury,AKI\n"
                     "Hepatic safety,http//not-an-address,EUPAS2,\"Liver\nand (bile) ducts\",Hepatic failure\n"
                     "Script,javascript:alert(1),EUPAS3,x,y\n");
    return path;
}

// Reads what the model exposes for each row, so the result reflects the current filter and sort.
QStringList shown(const EmaBrowserApp& app, int col) {
    QStringList out;
    for (int r = 0; r < app.model()->rowCount(); ++r) out << app.model()->cell_text(r, col);
    return out;
}

QPoint cell_center(const EmaBrowserApp& app, int row, int col) {
    // The cell centre is in viewport coordinates, the space that viewport mouse events use.
    return app.table()->visualRect(app.model()->index(row, col)).center();
}

void move_to(const EmaBrowserApp& app, int row, int col) {
    QWidget* viewport = app.table()->viewport();
    const QPoint at = cell_center(app, row, col);
    // A move with no buttons on the viewport is what drives the hover tip. sendEvent delivers it
    // at once, so the tip can be checked right after.
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

void save_picture(QWidget& window, const char* name) {
    const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    // Pictures are taken only when CORVANE_SCREENSHOT_DIR is set; otherwise nothing happens.
    if (!dir) return;
    // Processes pending events for 50 ms so the window is painted before grab.
    QTest::qWait(50);
    window.grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

TEST(IMEListEMAAppWindow, LoadsFiltersAfterTheDelaySortsAndShowsDetails) {
    apply_dark_theme(*qApp);
    // Supplies scripted answers for file prompts and message boxes and records them. Its desktop
    // records opened links instead of opening them, and both last for the test's scope.
    ScopedDialogs dlg;
    QWidget window;
    // The window owns the app through its parent and destroys it with itself.
    auto* app = new IMEListEMAApp(&window);
    window.show();
    EXPECT_EQ(window.windowTitle(), "EMA IME List Viewer v1");
    EXPECT_EQ(window.size(), QSize(1400, 900));
    EXPECT_EQ(app->version_label()->text(), "Versione: -");
    EXPECT_EQ(app->release_label()->text(), "Data Rilascio: -");
    EXPECT_FALSE(app->table()->isVisible());  // no table before the first load
    EXPECT_EQ(app->status_label()->text(), "Pronto.");
    save_picture(window, "ime_list_empty.png");

    // This fixture is not a valid archive, so the load fails with one error box and the table
    // stays hidden. The prompt's file filter is recorded as its label.
    dlg->answer(QString::fromStdString(CORVANE_FIXTURES "/workbooks/not_a_zip.xlsx"));
    app->load_excel();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Errore Caricamento");
    EXPECT_FALSE(app->table()->isVisible());
    EXPECT_EQ(dlg->prompts.at(0).title, "Seleziona file Excel IME EMA");
    EXPECT_EQ(dlg->prompts.at(0).label, "Excel files (*.xlsx *.xls);;All files (*.*)");

    dlg->answer(QString::fromStdString(ime_workbook()));
    app->load_excel();
    EXPECT_TRUE(app->table()->isVisible());
    // The label shows the date cell as a timestamp, not in its cell format.
    EXPECT_EQ(app->version_label()->text(), "Info (A6): 2024-03-15 00:00:00");
    EXPECT_EQ(app->release_label()->text(), "Info (A10): IME list version 27.0");
    EXPECT_EQ(app->status_label()->text(), "File: ime_window.xlsx | Righe: 4");
    ASSERT_EQ(app->sort_buttons().size(), 3u);
    // Headings are split one word per line.
    EXPECT_EQ(app->sort_buttons()[2]->text(), "Primary\nSOC\nName");
    EXPECT_EQ(shown(*app, 1).size(), 4);

    // Typing waits 300 ms after the last edit, one refresh pending at most.
    app->filter1()->setText("hepat");
    app->filter2()->setText("renal");
    // After the second edit the refresh is still pending and all four rows remain. The two filters
    // are ORed, so the result is the renal and hepatic rows in file order.
    EXPECT_TRUE(app->search_job()->pending());
    EXPECT_EQ(shown(*app, 1).size(), 4);
    // Waits up to two seconds for the delayed refresh to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->search_job()->pending(); }, 2000));
    EXPECT_EQ(shown(*app, 1), (QStringList{"Renal failure", "Hepatic failure"}));
    EXPECT_EQ(app->status_label()->text(), "Risultati: 2");

    // The sort button sorts the rows shown, ascending, again ascending on a second press.
    QTest::mouseClick(app->sort_buttons()[1], Qt::LeftButton);
    EXPECT_EQ(shown(*app, 1), (QStringList{"Hepatic failure", "Renal failure"}));
    // A second press does not reverse the order.
    QTest::mouseClick(app->sort_buttons()[1], Qt::LeftButton);
    EXPECT_EQ(shown(*app, 1), (QStringList{"Hepatic failure", "Renal failure"}));

    // Reset; then a click shows the detail and a double click filters at once on the cell's text.
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == "🔄 RESET") QTest::mouseClick(b, Qt::LeftButton);
    // The reset button is found by its text; it clears both filters and restores all four rows.
    EXPECT_EQ(app->status_label()->text(), "Filtri resettati.");
    EXPECT_TRUE(app->filter1()->text().isEmpty());
    EXPECT_EQ(shown(*app, 1).size(), 4);
    // Row 2, column 2 is the SOC of the long term, and a single click copies its text into the
    // detail pane.
    QTest::mouseClick(app->table()->viewport(), Qt::LeftButton, {}, cell_center(*app, 2, 2));
    EXPECT_EQ(app->detail()->toPlainText(), "Immune system disorders");
    // A double click as the user makes it: press and release, then the double click.
    QTest::mouseClick(app->table()->viewport(), Qt::LeftButton, {}, cell_center(*app, 2, 1));
    QTest::mouseDClick(app->table()->viewport(), Qt::LeftButton, {}, cell_center(*app, 2, 1));
    // The double click fills filter 1 and filters immediately, leaving no delayed job pending.
    EXPECT_EQ(app->filter1()->text(), kLongTerm);
    EXPECT_FALSE(app->search_job()->pending());
    EXPECT_EQ(shown(*app, 1), QStringList{kLongTerm});
    EXPECT_EQ(app->status_label()->text(), "Risultati: 1");

    // Tips: over 20 characters only; leaving the table hides it.
    app->reset_filter();
    // Row 2, column 1 holds the long term, which is over twenty characters, so a tip window
    // appears with its full text.
    move_to(*app, 2, 1);
    ASSERT_NE(app->tip_window(), nullptr);
    EXPECT_EQ(app->tip_window()->text(), kLongTerm);
    save_picture(*app->tip_window(), "ime_list_tip.png");
    move_to(*app, 0, 1);  // "Renal failure": no tip
    EXPECT_EQ(app->tip_window(), nullptr);
    move_to(*app, 2, 1);
    QEvent leave(QEvent::Leave);
    // A Leave event on the viewport closes any open tip.
    QApplication::sendEvent(app->table()->viewport(), &leave);
    EXPECT_EQ(app->tip_window(), nullptr);

    QTest::mouseClick(app->web_button(), Qt::LeftButton);
    // The web button opens the overview page through the recording desktop; only the start and end
    // of the address are checked.
    ASSERT_EQ(dlg.desktop().opened_urls.size(), 1u);
    EXPECT_TRUE(dlg.desktop().opened_urls[0].startsWith("https://www.ema.europa.eu/en/human-regulatory-overview/"));
    EXPECT_TRUE(dlg.desktop().opened_urls[0].endsWith("/eudravigilance/eudravigilance-system-overview"));
    save_picture(window, "ime_list_loaded.png");

    // A failed load keeps the table on screen.
    app->load_path(QString::fromStdString(CORVANE_FIXTURES "/workbooks/truncated.xlsx"));
    // load_path skips the prompt. The truncated workbook fails with an error box, while the
    // previous rows and info labels stay.
    EXPECT_EQ(dlg->boxes.back().title, "Errore Caricamento");
    EXPECT_EQ(shown(*app, 1).size(), 4);
    EXPECT_EQ(app->version_label()->text(), "Info (A6): 2024-03-15 00:00:00");
}

TEST(EMARWDStudiesAppWindow, FixedColumnsFilterAtOnceAndOpenOnlyWebAddresses) {
    apply_dark_theme(*qApp);
    ScopedDialogs dlg;
    QWidget window;
    auto* app = new EMARWDStudiesApp(&window);
    window.show();
    EXPECT_EQ(window.windowTitle(), "EMA RWD Studies Viewer v1");
    EXPECT_EQ(window.size(), QSize(1800, 900));
    // Unlike the IME viewer, this table is visible before any load, with fourteen fixed columns
    // and no rows.
    EXPECT_TRUE(app->table()->isVisible());
    EXPECT_EQ(app->model()->columnCount(), 14);
    EXPECT_EQ(app->model()->rowCount(), 0);
    ASSERT_EQ(app->sort_buttons().size(), 14u);
    EXPECT_EQ(app->sort_buttons()[0]->text(), "STUDY\nTITLE");
    EXPECT_EQ(app->sort_buttons()[13]->text(), "RMP\nREQ.");
    save_picture(window, "rwd_studies_empty.png");

    // Each sort button shows its label in a tip while the pointer is on it.
    QPushButton* atc = app->sort_buttons()[5];
    // A QEnterEvent with local, scene and global positions is what a hover sends. The tip repeats
    // the button's label, here the sixth column's.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(atc->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(atc, &enter);
    ASSERT_NE(app->button_tip_window(), nullptr);
    EXPECT_EQ(app->button_tip_window()->text(), "ATC\nCODE");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(atc, &leave);
    // Leaving the button removes its tip.
    EXPECT_EQ(app->button_tip_window(), nullptr);

    dlg->answer(QString::fromStdString(rwd_csv()));
    app->load_csv();
    EXPECT_EQ(dlg->prompts.at(0).title, "Seleziona file CSV EMA");
    EXPECT_EQ(dlg->prompts.at(0).label, "CSV files (*.csv);;All files (*.*)");
    // Three rows, because the quoted line break in the second description does not start a new
    // row.
    EXPECT_EQ(app->status_label()->text(), "File: rwd_window.csv | Righe: 3");
    EXPECT_EQ(shown(*app, 0), (QStringList{"Renal outcomes study", "Hepatic safety", "Script"}));

    // At once on every edit; a match must lie within one cell.
    app->filter1()->setText("k");
    // This viewer filters synchronously, so no job is pending and the rows change at once. Only
    // the first study's cells contain a "k".
    EXPECT_FALSE(app->search_job()->pending());
    EXPECT_EQ(shown(*app, 0), (QStringList{"Renal outcomes study"}));
    app->filter1()->setText("study acute");
    // "study acute" spans the first row's title and description, but no single cell holds it, so
    // nothing matches.
    EXPECT_TRUE(shown(*app, 0).isEmpty());
    EXPECT_EQ(app->status_label()->text(), "Risultati: 0");
    app->reset_filter();
    // on_double_click takes the text verbatim, line break and parentheses included, and they match
    // as plain text.
    app->on_double_click(app->model()->index(1, 3));  // a text with a line break and parentheses
    EXPECT_EQ(app->filter1()->text(), "Liver\nand (bile) ducts");
    EXPECT_EQ(shown(*app, 0), (QStringList{"Hepatic safety"}));
    app->reset_filter();

    // URL LINK: a web address asks first and opens on yes; anything else never asks.
    dlg->answer(true);
    // A click on the link column shows its URL in the detail pane, then asks in an "Apri Sito"
    // box, and the scripted yes opens it.
    app->on_click(app->model()->index(0, 1));
    EXPECT_EQ(app->detail()->toPlainText(), "https://catalogues.ema.europa.eu/node/3100");
    ASSERT_FALSE(dlg->boxes.empty());
    EXPECT_EQ(dlg->boxes.back().title, "Apri Sito");
    EXPECT_EQ(dlg->boxes.back().text, "Vai a:\nhttps://catalogues.ema.europa.eu/node/3100");
    ASSERT_EQ(dlg.desktop().opened_urls.size(), 1u);
    // Counting the boxes now shows that the next three clicks ask nothing.
    const auto boxes = dlg->boxes.size();
    app->on_click(app->model()->index(1, 1));  // "http//not-an-address"
    app->on_click(app->model()->index(2, 1));  // "javascript:alert(1)"
    app->on_click(app->model()->index(0, 0));  // not the link column
    EXPECT_EQ(dlg->boxes.size(), boxes);
    EXPECT_EQ(dlg.desktop().opened_urls.size(), 1u);
    dlg->answer(false);
    // With a scripted no, the box is shown but nothing opens.
    app->on_click(app->model()->index(0, 1));
    EXPECT_EQ(dlg.desktop().opened_urls.size(), 1u);  // "no" opens nothing

    // The web button's address is stored percent-encoded.
    QTest::mouseClick(app->web_button(), Qt::LeftButton);
    EXPECT_EQ(dlg.desktop().opened_urls.back(),
              "https://catalogues.ema.europa.eu/search?f%5B0%5D=content_type%3Adarwin_study");
    save_picture(window, "rwd_studies_loaded.png");

    app->load_path(QString::fromStdString(temp_dir() + "/missing.csv"));
    // A missing file raises an "Errore" box, and the three loaded rows stay.
    EXPECT_EQ(dlg->boxes.back().title, "Errore");
    EXPECT_EQ(shown(*app, 0).size(), 3);
}
