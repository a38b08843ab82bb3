// The ADR ranking window, offscreen, with scripted dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/excel_processor_app.h"
#include "pv_test_files.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;
using corvane::testing::TempDir;

namespace {

// Turns a std::string path into a QString, the type of the dialog answers and the label texts.
QString path_of(const std::string& s) { return QString::fromStdString(s); }

// A double click as the user makes it: press and release, then the double click.
void double_click(QTableWidget* t, int row, int col) {
    // visualItemRect gives the cell in viewport coordinates, which is why both mouse events go to
    // the viewport. The item must exist at that cell.
    const QPoint at = t->visualItemRect(t->item(row, col)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
}


// Each test gets a new top-level QWidget with the ranking app built onto it. The title, size,
// buttons and group boxes are looked up on window, not on app.
class AdrWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        app = new ExcelProcessorApp(window.get());
    }
    void load(const std::string& path) {
        // The path is queued before load_file runs, so the file dialog it opens returns that path.
        dlg->answer(path_of(path));
        app->load_file();
    }
    QString cell(int row, int col) const {
        auto* item = app->table_view()->item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Column 0 of each row carries the row kind in Qt::UserRole, such as default_row or
    // highlight_total.
    QString tag(int row) const { return app->table_view()->item(row, 0)->data(Qt::UserRole).toString(); }
    // Types into a field as a user does and waits for the delayed refresh, if one comes.
    bool type_and_wait(QLineEdit* e, const QString& text) {
        e->setFocus();
        QTest::keyClicks(e, text);
        // No pending job after typing means no refresh was scheduled. Returning false here lets
        // callers assert that one was.
        if (!app->search_job()->pending()) return false;
        // Runs events for up to 2000 ms; gives false if the job is still pending then.
        return QTest::qWaitFor([&] { return !app->search_job()->pending(); }, 2000);
    }
    QPushButton* button(const QString& text) const {
        // Buttons are found by their exact label. The result is null if none matches, which
        // StartsEmpty checks.
        for (auto* b : window->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

    // dlg is declared before window, so it is built first and destroyed last. The dialogs
    // therefore stay scripted for the window's whole life, teardown included.
    ScopedDialogs dlg;
    std::unique_ptr<QWidget> window;
    ExcelProcessorApp* app = nullptr;
};

}  // namespace

TEST_F(AdrWindow, StartsEmptyWithItsTitleAndControls) {
    EXPECT_EQ(window->windowTitle(), "Excel Data Processor - v1.0");
    EXPECT_EQ(window->size(), QSize(1400, 800));
    EXPECT_EQ(app->file_label()->text(), "Nessun file caricato");
    // No table exists until a file is loaded.
    EXPECT_EQ(app->table_view(), nullptr);
    for (const char* b : {"Carica File Excel", "Resetta Ricerca", "Esporta Excel", "Esporta PDF", "Esporta HTML"})
        EXPECT_NE(button(b), nullptr) << b;
    QStringList frames;
    for (auto* g : window->findChildren<QGroupBox*>()) frames << g->title();
    EXPECT_EQ(frames, (QStringList{"Ricerca ADR (min. 4 caratteri)", "Esportazione Risultati"}));
    // Edits before a load schedule nothing.
    app->term_entry(0)->setText("nausea");
    EXPECT_FALSE(app->search_job()->pending());
}

// Empty, the window gives its height to the table area, not to the control frames.
TEST_F(AdrWindow, EmptyTableAreaTakesTheHeight) {
    // Showing the window and running events lets the layout assign real heights before they are
    // compared.
    window->show();
    QApplication::processEvents();
    // A placeholder table named emptyTable stands in until a file loads.
    auto* empty = window->findChild<QTableWidget*>("emptyTable");
    ASSERT_NE(empty, nullptr);
    EXPECT_GT(empty->height(), window->height() / 2);
    // Each group box stays within 4 pixels of its preferred height, so the spare height goes to
    // the table area.
    for (auto* g : window->findChildren<QGroupBox*>()) EXPECT_LE(g->height(), g->sizeHint().height() + 4) << g->title().toStdString();
    load(pvtest::kAdrCsv);
    QApplication::processEvents();
    // Loading removes the placeholder, and the real table then takes the height.
    EXPECT_EQ(window->findChild<QTableWidget*>("emptyTable"), nullptr);
    EXPECT_GT(app->table_view()->height(), window->height() / 2);
}

TEST_F(AdrWindow, LoadShowsTheRankingWithItsColours) {
    // A cancelled file dialog leaves the label unchanged and records one prompt, whose title and
    // filter are checked below.
    dlg->cancel();
    app->load_file();
    EXPECT_EQ(app->file_label()->text(), "Nessun file caricato");
    ASSERT_EQ(dlg->prompts.size(), 1u);
    EXPECT_EQ(dlg->prompts[0].title, "Seleziona file Excel");
    EXPECT_EQ(dlg->prompts[0].label, "Excel files (*.xlsx *.xls *.csv)");

    load(pvtest::kAdrCsv);
    // No message box means the load raised no error.
    EXPECT_TRUE(dlg->boxes.empty());
    EXPECT_EQ(app->file_label()->text(), "File: " + path_of(pvtest::kAdrCsv));
    QTableWidget* t = app->table_view();
    ASSERT_NE(t, nullptr);
    // The counts and texts below come from the kAdrCsv fixture: 18 rows, with the OMISSIS marker
    // at 15, ND in column 1 of row 16, and the total row at 17.
    ASSERT_EQ(t->rowCount(), 18);
    ASSERT_EQ(t->columnCount(), 6);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "ADR (PT)");
    EXPECT_EQ(cell(0, 0), "Nausea");
    EXPECT_EQ(cell(0, 3), "97");
    EXPECT_EQ(cell(0, 4), "");
    EXPECT_EQ(cell(15, 0), "OMISSIS");
    EXPECT_EQ(cell(16, 1), "ND");
    EXPECT_EQ(cell(17, 3), "548");
    // The row kind decides the style. Default rows, the marker row and the total row each get
    // their own background, and the total is also bold at 11 points.
    EXPECT_EQ(tag(0), "default_row");
    EXPECT_EQ(tag(15), "highlight_omissis");
    EXPECT_EQ(tag(17), "highlight_total");
    EXPECT_EQ(t->item(0, 0)->background().color(), QColor("#2b3e50"));
    EXPECT_EQ(t->item(15, 2)->background().color(), QColor("#d3d3d3"));
    EXPECT_EQ(t->item(17, 0)->background().color(), QColor("#34495e"));
    EXPECT_TRUE(t->item(17, 0)->font().bold());
    EXPECT_EQ(t->item(17, 0)->font().pointSize(), 11);
    // ADR-text columns stretch and are left-aligned; counts are centred.
    EXPECT_EQ(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(t->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_TRUE(t->item(0, 0)->textAlignment() & Qt::AlignLeft);
    EXPECT_TRUE(t->item(0, 1)->textAlignment() & Qt::AlignHCenter);
    EXPECT_TRUE(t->horizontalHeaderItem(1)->textAlignment() & Qt::AlignHCenter);
    // Nothing is selected after a load.
    EXPECT_EQ(t->selectedItems().size(), 0);
}

TEST_F(AdrWindow, TypingRefreshesAfterTheDelayAndKeepsTheCursor) {
    window->show();
    // The window is made active so the focus checks later see real keyboard focus.
    QApplication::setActiveWindow(window.get());
    load(pvtest::kAdrCsv);
    QLineEdit* term = app->term_entry(0);
    // Three characters: no refresh is even scheduled.
    term->setFocus();
    // The term field needs at least 4 characters, as its frame title says, so three schedule
    // nothing.
    QTest::keyClicks(term, "ort");
    EXPECT_FALSE(app->search_job()->pending());
    // The table shown before the delay, kept to prove that the refresh has not run yet.
    QTableWidget* before = app->table_view();
    QTest::keyClicks(term, "i");
    EXPECT_TRUE(app->search_job()->pending());
    EXPECT_EQ(app->table_view(), before);  // not yet
    // The cursor is moved while the refresh is pending. The refresh must keep both the focus and
    // this position.
    term->setCursorPosition(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->search_job()->pending(); }, 2000));
    // The fourth term adds one row, 19 instead of 18. The matching ADR sits at 16, tagged
    // highlight_other_0 with its own colour.
    ASSERT_EQ(app->table_view()->rowCount(), 19);
    EXPECT_EQ(cell(16, 0), "Orticaria, generalizzata");
    EXPECT_EQ(tag(16), "highlight_other_0");
    EXPECT_EQ(app->table_view()->item(16, 0)->background().color(), QColor("#cce5ff"));
    EXPECT_EQ(QApplication::focusWidget(), term);
    EXPECT_EQ(term->cursorPosition(), 2);

    // The global filter acts from the first character.
    EXPECT_TRUE(type_and_wait(app->global_search_entry(), "s"));
    EXPECT_EQ(QApplication::focusWidget(), app->global_search_entry());
    // Focus and cursor position survive this refresh too.
    EXPECT_EQ(app->global_search_entry()->cursorPosition(), 1);
    EXPECT_EQ(cell(0, 0), "Nausea");
    EXPECT_EQ(cell(1, 0), "Astenia");  // "Cefalea" holds no "s"
}

TEST_F(AdrWindow, DoubleClickRemovesATermUntilReset) {
    window->show();
    load(pvtest::kAdrCsv);
    QTableWidget* t = app->table_view();
    // A double click on the marker and on the total row asks nothing.
    for (int row : {15, 17}) double_click(t, row, 1);
    EXPECT_TRUE(dlg->boxes.empty());
    // "No" keeps the row.
    dlg->answer(false);
    app->on_row_double_click(0);
    EXPECT_EQ(app->table_view()->rowCount(), 18);
    // A real double click on the first row; "Yes" removes the term.
    dlg->answer(true);
    // The table is fetched again instead of reusing the pointer taken before the refused
    // confirmation.
    t = app->table_view();
    double_click(t, 0, 0);
    // Two boxes have now been shown: the refused confirmation and this one.
    ASSERT_EQ(dlg->boxes.size(), 2u);
    EXPECT_EQ(dlg->boxes[1].kind, BoxKind::YesNo);
    EXPECT_EQ(dlg->boxes[1].title, "Conferma Rimozione");
    EXPECT_EQ(dlg->boxes[1].text, "Rimuovere definitivamente 'Nausea' dai risultati?");
    // The removal is stored by ADR name.
    EXPECT_EQ(app->excluded_adrs(), (std::set<std::string>{"Nausea"}));
    EXPECT_EQ(app->table_view()->rowCount(), 17);  // the top part shows one row fewer
    EXPECT_EQ(cell(0, 0), "Cefalea");
    // Every row below the removed one moves up by one, so the marker is now at 14.
    EXPECT_EQ(cell(14, 0), "OMISSIS");

    // Loading another file keeps the removal; reset brings the row back.
    load(pvtest::kAdrCsv);
    EXPECT_EQ(cell(0, 0), "Cefalea");
    app->term_entry(1)->setText("shock");
    // Reset clears the exclusions and the term fields, then refreshes at once, leaving no job
    // pending.
    button("Resetta Ricerca")->click();
    EXPECT_TRUE(app->excluded_adrs().empty());
    EXPECT_EQ(app->term_entry(1)->text(), "");
    EXPECT_EQ(cell(0, 0), "Nausea");
    EXPECT_EQ(app->table_view()->rowCount(), 18);
    EXPECT_FALSE(app->search_job()->pending());
}

TEST_F(AdrWindow, FilesThatCannotBeRankedKeepThePreviousTable) {
    TempDir dir;
    load(pvtest::kAdrCsv);
    // A CSV with no Grand total column, so ranking it fails.
    pvtest::put_file(dir.file("senza.csv"), "ADR (PT),Totale\nNausea,3\n");
    load(dir.file("senza.csv"));
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(dlg->boxes[0].title, "Errore");
    EXPECT_EQ(dlg->boxes[0].text, "Colonna 'Grand total' non trovata nel file.");
    // The file label already names the new file although ranking failed. The table still holds the
    // previous 18 rows.
    EXPECT_EQ(app->file_label()->text(), "File: " + path_of(dir.file("senza.csv")));
    EXPECT_EQ(app->table_view()->rowCount(), 18);
    // The file stays loaded: the message returns on the next refresh.
    app->reset_search();
    EXPECT_EQ(dlg->boxes.size(), 2u);

    // Plain text under an .xlsx name cannot be read. The error text starts with a fixed line
    // followed by the reason.
    pvtest::put_file(dir.file("rotto.xlsx"), "non un foglio");
    load(dir.file("rotto.xlsx"));
    ASSERT_EQ(dlg->boxes.size(), 3u);
    EXPECT_EQ(dlg->boxes[2].title, "Errore");
    EXPECT_TRUE(dlg->boxes[2].text.startsWith("Impossibile leggere il file:\n")) << dlg->boxes[2].text.toStdString();
    // The table still shows the first file's ranking.
    EXPECT_EQ(app->table_view()->rowCount(), 18);
}

TEST_F(AdrWindow, Exports) {
    // Nothing shown yet: a warning for each.
    app->export_excel();
    app->export_pdf();
    app->export_html();
    ASSERT_EQ(dlg->boxes.size(), 3u);
    for (const auto& b : dlg->boxes) {
        EXPECT_EQ(b.kind, BoxKind::Warning);
        EXPECT_EQ(b.title, "Attenzione");
        EXPECT_EQ(b.text, "Nessun dato da esportare.");
    }
    dlg->boxes.clear();
    load(pvtest::kAdrCsv);
    TempDir dir;
    struct Case {
        // Pointer to the export method under test, called on the fixture's app.
        void (ExcelProcessorApp::*run)();
        const char* file;
        const char* title;
        const char* filter;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {&ExcelProcessorApp::export_excel, "r.xlsx", "Salva come Excel", "Excel files (*.xlsx)", "Excel"},
        {&ExcelProcessorApp::export_pdf, "r.pdf", "Salva come PDF", "PDF files (*.pdf)", "PDF"},
        {&ExcelProcessorApp::export_html, "r.html", "Salva come HTML", "HTML files (*.html)", "HTML"},
    };
    for (const auto& c : cases) {
        dlg->prompts.clear();
        dlg->boxes.clear();
        // A cancelled save dialog records one prompt with its title and filter, and shows no
        // message box.
        dlg->cancel();
        (app->*c.run)();
        EXPECT_TRUE(dlg->boxes.empty());
        ASSERT_EQ(dlg->prompts.size(), 1u);
        EXPECT_EQ(dlg->prompts[0].title, c.title);
        EXPECT_EQ(dlg->prompts[0].label, c.filter);

        const std::string path = dir.file(c.file);
        // With a real path, the export writes a non-empty file and reports success with that path.
        dlg->answer(path_of(path));
        (app->*c.run)();
        ASSERT_EQ(dlg->boxes.size(), 1u) << c.kind;
        EXPECT_EQ(dlg->boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(dlg->boxes[0].title, "Successo");
        EXPECT_EQ(dlg->boxes[0].text, "File salvato correttamente:\n" + path_of(path));
        EXPECT_TRUE(std::filesystem::file_size(path) > 0);

        // A folder where the file should go: the error box names the export.
        const std::string blocked = dir.file(std::string("cartella_") + c.file);
        // A directory at the target path makes the write fail. The error text then names the
        // export kind.
        std::filesystem::create_directory(blocked);
        dlg->answer(path_of(blocked));
        (app->*c.run)();
        ASSERT_EQ(dlg->boxes.size(), 2u);
        EXPECT_EQ(dlg->boxes[1].kind, BoxKind::Error);
        EXPECT_EQ(dlg->boxes[1].title, "Errore");
        EXPECT_TRUE(dlg->boxes[1].text.startsWith(QStringLiteral("Errore durante l'esportazione %1:\n").arg(c.kind)))
            << dlg->boxes[1].text.toStdString();
    }
    // The HTML export carries its report heading.
    EXPECT_NE(pvtest::slurp(dir.file("r.html")).find("<h2>Analisi Segnalazioni ADR</h2>"), std::string::npos);
}
