// The line-listing window, offscreen, with scripted dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/excel_processor_pt_app.h"
#include "pv_test_files.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;
using corvane::testing::TempDir;

namespace {

// Turns a std::string path into a QString, the type of the scripted answers and the label texts.
QString path_of(const std::string& s) { return QString::fromStdString(s); }

// A double click as the user makes it: press and release, then the double click.
void double_click(QTableWidget* t, int row, int col) {
    // The cell centre is in viewport coordinates, so both mouse events are sent to the viewport.
    // The item must exist there.
    const QPoint at = t->visualItemRect(t->item(row, col)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
}


// The headings of a valid listing, in the order they are written. MissingColumns renames two of
// them.
const std::vector<std::string> kHeadings = {"codice rnf", "data inserimento", "tipo segnalazione", "età",
                                            "sesso",      "reazione avversa", "farmaco",           "decesso"};

// A workbook with five title rows, the headings on row 6 and the given reports.
std::string listing_file(const TempDir& dir, const std::string& name, std::vector<std::string> headings,
                         const std::vector<std::vector<std::string>>& reports) {
    // Five rows before the headings put them on sheet row 6, the row named in the load messages.
    // Only the first of the five holds text.
    std::vector<std::vector<std::string>> rows = {{"Elenco schede"}, {}, {}, {}, {}, std::move(headings)};
    // Each report becomes one sheet row after the headings.
    rows.insert(rows.end(), reports.begin(), reports.end());
    const std::string path = dir.file(name);
    corvane::test::write_test_xlsx(path, rows);
    return path;
}

// The same setup as the ranking tests: a fresh top-level widget per test, with the line-listing
// app built onto it.
class PtWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        app = new ExcelProcessorPTApp(window.get());
    }
    void load(const std::string& path) {
        dlg->answer(path_of(path));
        app->load_file();
    }
    QString cell(int row, int col) const {
        auto* item = app->table_view()->item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Gives -1 when no table exists, so a missing table is not mistaken for an empty one.
    int rows() const { return app->table_view() ? app->table_view()->rowCount() : -1; }
    // True once no refresh is pending, within 2000 ms. It does not check that one was ever
    // scheduled, so callers assert pending first where that matters.
    bool wait_refresh() {
        return QTest::qWaitFor([&] { return !app->search_job()->pending(); }, 2000);
    }
    QPushButton* button(const QString& text) const {
        for (auto* b : window->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    ScopedDialogs dlg;
    std::unique_ptr<QWidget> window;
    ExcelProcessorPTApp* app = nullptr;
};

}  // namespace

TEST_F(PtWindow, StartsEmpty) {
    EXPECT_EQ(window->windowTitle(), "Excel Data Processor PT - v0.1");
    EXPECT_EQ(window->size(), QSize(1400, 800));
    EXPECT_EQ(app->file_label()->text(), "Nessun file caricato");
    // The stats start at zero, with dashes for both date ranges.
    EXPECT_EQ(app->stats_label()->text(), "Reazioni: 0 | Schede: 0 | Gravi: 0 | Inserimento: - | Reazione: -");
    // isVisibleTo judges the progress row relative to the window, which works even though the
    // window is not shown.
    EXPECT_FALSE(app->progress_row()->isVisibleTo(window.get()));
    EXPECT_FALSE(app->exclude_concomitant_var()->isChecked());
    EXPECT_EQ(app->exclude_concomitant_var()->text(), "Rimuovi concomitanti (C)");
    for (const char* b : {"Carica File PT (Excel/CSV)", "Resetta", "Esporta Excel", "Esporta PDF", "Esporta HTML"})
        EXPECT_NE(button(b), nullptr) << b;
    QStringList frames;
    for (auto* g : window->findChildren<QGroupBox*>()) frames << g->title();
    EXPECT_EQ(frames, (QStringList{"Ricerca e Filtri", "Esportazione"}));
    // A filter text and the concomitant switch set before any load schedule no refresh.
    app->filter_entry(1)->setText("1012467");
    app->exclude_concomitant_var()->setChecked(true);
    EXPECT_FALSE(app->search_job()->pending());
}

TEST_F(PtWindow, LoadExpandsTheReports) {
    // Cancelling the file dialog leaves no table at all.
    dlg->cancel();
    app->load_file();
    ASSERT_EQ(dlg->prompts.size(), 1u);
    EXPECT_EQ(dlg->prompts[0].title, "Seleziona file PT");
    EXPECT_EQ(dlg->prompts[0].label, "Excel/CSV files (*.xlsx *.xls *.csv)");
    EXPECT_EQ(app->table_view(), nullptr);

    // The window is shown so that the progress row can become visible.
    window->show();
    load(pvtest::kLineListing);
    EXPECT_TRUE(dlg->boxes.empty());
    // The label adds the heading row and notes that the reactions are expanded.
    EXPECT_EQ(app->file_label()->text(),
              "File: " + path_of(pvtest::kLineListing) + " (Intestazioni riga 6, Reazioni espanse)");
    // Ten reports expand to 18 rows, one per reaction. The stats line below counts both.
    ASSERT_EQ(rows(), 18);
    QTableWidget* t = app->table_view();
    // Ten columns against eight headings: the view adds columns with contatore first, so reazione
    // avversa moves from heading index 5 to column 7.
    ASSERT_EQ(t->columnCount(), 10);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "contatore");
    EXPECT_EQ(t->horizontalHeaderItem(7)->text(), "reazione avversa");
    EXPECT_EQ(cell(0, 7), "Orticaria 🔴 (G)");
    EXPECT_EQ(cell(0, 8), "🔵 (S) AMOXICILLINA; (C) PARACETAMOLO");
    EXPECT_EQ(cell(2, 0), "00");
    EXPECT_EQ(cell(2, 6), "01/2024");
    // Report bands.
    EXPECT_EQ(t->item(0, 0)->background().color(), QColor("#2b3e50"));
    EXPECT_EQ(t->item(1, 0)->background().color(), QColor("#2b3e50"));
    EXPECT_EQ(t->item(2, 0)->background().color(), QColor("#34495e"));
    EXPECT_EQ(t->item(3, 0)->background().color(), QColor("#2b3e50"));
    // Rows 0 and 1 share a band, row 2 switches and row 3 switches back. The text colour is the
    // same on every band.
    EXPECT_EQ(t->item(2, 0)->foreground().color(), QColor("#ebebeb"));
    EXPECT_TRUE(t->item(0, 3)->textAlignment() & Qt::AlignHCenter);
    EXPECT_EQ(app->stats_label()->text(),
              "Reazioni: 18 | Schede: 10 | Gravi: 7 | Inserimento: 09/01/2024 al 28/03/2024 | Reazione: 01/01/2024 al 20/03/2024");
    // The progress row shows 100 % and goes 800 ms later.
    EXPECT_TRUE(app->progress_row()->isVisible());
    EXPECT_EQ(app->progress_bar()->value(), 100);
    // Polled for up to 3 s, longer than the hide delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->progress_row()->isVisible(); }, 3000));
}

TEST_F(PtWindow, MissingColumnsAndEmptyFiles) {
    TempDir dir;
    load(pvtest::kLineListing);
    // Renaming headings 5 and 7 drops reazione avversa and decesso. The error lists them in
    // heading order.
    std::vector<std::string> wrong = kHeadings;
    wrong[5] = "reazione";
    wrong[7] = "esito";
    load(listing_file(dir, "colonne.xlsx", wrong, {{"1", "01/01/2024", "S", "3", "F", "Tosse", "(S) X", "No"}}));
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(dlg->boxes[0].title, "Errore Colonne");
    EXPECT_EQ(dlg->boxes[0].text,
              "Il file non contiene le seguenti colonne obbligatorie alla riga 6:\nreazione avversa, decesso");
    EXPECT_EQ(rows(), 18);  // the previous table stays
    // The label still names the earlier file: a column error changes nothing shown.
    EXPECT_EQ(app->file_label()->text(),
              "File: " + path_of(pvtest::kLineListing) + " (Intestazioni riga 6, Reazioni espanse)");

    // The right headings but no reports give a warning, not an error.
    const std::string empty = listing_file(dir, "vuoto.xlsx", kHeadings, {});
    load(empty);
    ASSERT_EQ(dlg->boxes.size(), 2u);
    EXPECT_EQ(dlg->boxes[1].kind, BoxKind::Warning);
    EXPECT_EQ(dlg->boxes[1].title, "Dati assenti");
    EXPECT_EQ(dlg->boxes[1].text, "Il file non contiene dati dopo le intestazioni alla riga 6.");
    // Unlike the column error, this load replaces the table with an empty one, resets the stats
    // and names the new file.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(app->stats_label()->text(), "Reazioni: 0 | Schede: 0 | Gravi: 0 | Inserimento: - | Reazione: -");
    EXPECT_EQ(app->file_label()->text(), "File: " + path_of(empty) + " (Intestazioni riga 6, Reazioni espanse)");

    // Plain text under an .xlsx name cannot be read.
    pvtest::put_file(dir.file("rotto.xlsx"), "non un foglio");
    load(dir.file("rotto.xlsx"));
    ASSERT_EQ(dlg->boxes.size(), 3u);
    EXPECT_EQ(dlg->boxes[2].title, "Errore");
    EXPECT_TRUE(dlg->boxes[2].text.startsWith("Impossibile leggere il file:\n"));
}

TEST_F(PtWindow, FiltersRefreshAfterTheDelay) {
    window->show();
    QApplication::setActiveWindow(window.get());
    load(pvtest::kLineListing);
    QLineEdit* drug = app->filter_entry(3);
    drug->setFocus();
    QTest::keyClicks(drug, "par");
    // Three characters are not enough to schedule a refresh.
    EXPECT_FALSE(app->search_job()->pending());
    QTest::keyClicks(drug, "acetamolo");
    ASSERT_TRUE(app->search_job()->pending());
    ASSERT_TRUE(wait_refresh());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(QApplication::focusWidget(), drug);
    // The cursor stays at the end of paracetamolo, after 12 characters.
    EXPECT_EQ(drug->cursorPosition(), 12);
    // The stats are recomputed over the 3 filtered rows, with both date ranges narrowed to them.
    EXPECT_EQ(app->stats_label()->text(),
              "Reazioni: 3 | Schede: 2 | Gravi: 2 | Inserimento: 09/01/2024 al 20/02/2024 | Reazione: 19/02/2024 al 12/03/2024");
    // The switch leaves out the concomitant paracetamol.
    app->exclude_concomitant_var()->setChecked(true);
    // Toggling the switch schedules a delayed refresh, as typing does.
    ASSERT_TRUE(app->search_job()->pending());
    ASSERT_TRUE(wait_refresh());
    EXPECT_EQ(rows(), 0);
    // Reset empties everything at once.
    button("Resetta")->click();
    // Reset refreshes at once: 18 rows with no wait, the switch off and the field empty.
    EXPECT_EQ(rows(), 18);
    EXPECT_FALSE(app->exclude_concomitant_var()->isChecked());
    EXPECT_EQ(drug->text(), "");
}

TEST_F(PtWindow, RowsRemovedByHand) {
    window->show();
    load(pvtest::kLineListing);
    // The scripted answer is No, so the row stays. The refused confirmation becomes boxes[0].
    dlg->answer(false);
    app->on_row_double_click(1);
    EXPECT_EQ(rows(), 18);
    dlg->answer(true);
    QTableWidget* t = app->table_view();
    // A real double click on the reaction cell of row 1.
    double_click(t, 1, 7);
    ASSERT_EQ(dlg->boxes.size(), 2u);
    EXPECT_EQ(dlg->boxes[1].title, "Conferma");
    EXPECT_EQ(dlg->boxes[1].text, "Rimuovere questa riga dai risultati?");
    // The removed row is stored by its row number, 1.
    EXPECT_EQ(app->excluded_rows(), (std::set<std::size_t>{1}));
    EXPECT_EQ(rows(), 17);
    // The next reaction has moved up into view position 1.
    EXPECT_EQ(cell(1, 7), "Cefalea");
    // Row numbers, not view positions: with a filter on, the second row shown is row 4.
    app->filter_entry(1)->setText("1012467");
    ASSERT_TRUE(wait_refresh());
    ASSERT_EQ(rows(), 3);
    dlg->answer(true);
    app->on_row_double_click(1);
    // View position 1 maps to row 4 under this filter, and both removals are kept.
    EXPECT_EQ(app->excluded_rows(), (std::set<std::size_t>{1, 4}));
    // Only the first 13 characters are checked: two reactions remain.
    EXPECT_EQ(app->stats_label()->text().left(13), "Reazioni: 2 |");
}

TEST_F(PtWindow, Exports) {
    // Nothing shown: a warning for Excel, nothing at all for PDF and HTML.
    app->export_excel();
    app->export_pdf();
    app->export_html();
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Attenzione");
    EXPECT_EQ(dlg->boxes[0].text, "Nessun dato da esportare.");
    EXPECT_TRUE(dlg->prompts.empty());
    dlg->boxes.clear();

    load(pvtest::kLineListing);
    TempDir dir;
    struct Case {
        // Pointer to each export method, run on the fixture's app.
        void (ExcelProcessorPTApp::*run)();
        const char* file;
        const char* filter;
        const char* success;
        const char* error_title;
    };
    const std::vector<Case> cases = {
        {&ExcelProcessorPTApp::export_excel, "p.xlsx", "Excel files (*.xlsx)", "Esportato in %1", "Errore Excel"},
        {&ExcelProcessorPTApp::export_pdf, "p.pdf", "PDF files (*.pdf)", "PDF salvato in %1", "Errore PDF"},
        {&ExcelProcessorPTApp::export_html, "p.html", "HTML files (*.html)", "HTML salvato in %1", "Errore HTML"},
    };
    for (const auto& c : cases) {
        dlg->prompts.clear();
        dlg->boxes.clear();
        // A cancelled save dialog records one prompt with the file filter and shows no box.
        dlg->cancel();
        (app->*c.run)();
        ASSERT_EQ(dlg->prompts.size(), 1u);
        EXPECT_EQ(dlg->prompts[0].label, c.filter);
        EXPECT_TRUE(dlg->boxes.empty());

        const std::string path = dir.file(c.file);
        // With a real path, the success text embeds the path and the file is non-empty.
        dlg->answer(path_of(path));
        (app->*c.run)();
        ASSERT_EQ(dlg->boxes.size(), 1u);
        EXPECT_EQ(dlg->boxes[0].title, "Successo");
        EXPECT_EQ(dlg->boxes[0].text, QString::fromLatin1(c.success).arg(path_of(path)));
        EXPECT_GT(std::filesystem::file_size(path), 0u);

        const std::string blocked = dir.file(std::string("cartella_") + c.file);
        // A directory at the path makes the write fail. Each export then shows its own error title
        // with a non-empty text.
        std::filesystem::create_directory(blocked);
        dlg->answer(path_of(blocked));
        (app->*c.run)();
        ASSERT_EQ(dlg->boxes.size(), 2u);
        EXPECT_EQ(dlg->boxes[1].kind, BoxKind::Error);
        EXPECT_EQ(dlg->boxes[1].title, c.error_title);
        EXPECT_FALSE(dlg->boxes[1].text.isEmpty());
    }
    // The HTML export marks rows with class group1.
    EXPECT_NE(pvtest::slurp(dir.file("p.html")).find("class=\"group1\""), std::string::npos);
}
