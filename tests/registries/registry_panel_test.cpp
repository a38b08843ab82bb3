/*
 * Exercises the registry panel widget through loading, the debounced search, the right-click
 * filter menu and its chips, heading sorts, the origin choice, paging, link cells with tooltips,
 * and a second profile with coloured rows. Each test builds a top-level window holding one panel
 * for a profile and makes it the active window, so that focus and mouse events arrive. It then
 * drives the panel through its public slots or synthetic Qt events, while ScopedDialogs answers
 * prompts and records boxes and opened URLs. Results are read back from the page model, the
 * heading texts, the chip captions and the counts label.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "registries/registry_widget_support.h"
#include "support/make_table.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using namespace corvane::test;
using Strings = std::vector<std::string>;

namespace {

// The fixed rows in descending date order are Lynparza, Keytruda, Zejula and Opdivo, with Opdivo's
// date empty. Lynparza has no Scheda and Opdivo a Scheda that is not a link. Each extra row has
// its own drug name and the date 01/01/2020.
Table registry_rows(int extra = 0) {
    std::vector<std::vector<V>> rows = {
        {"http://aifa.example/keytruda", "Keytruda", "01/02/2024", "Chiusi"},
        {"scheda cartacea", "Opdivo", "", "Attivi"},
        {"https://aifa.example/zejula", "Zejula (PARP)", "15/06/2023", "Attivi"},
        {nullptr, "Lynparza", "01/02/2025", "Chiusi"},
    };
    for (int i = 0; i < extra; ++i) rows.push_back({nullptr, "Farmaco " + std::to_string(i), "01/01/2020", "Attivi"});
    return make_table({"Scheda", "Farmaco", "Data termine monitoraggio", "Origine"}, rows);
}

class Panel : public ::testing::Test {
protected:
    void SetUp() override { make(raze1_profile()); }
    // Calling make again replaces the window and so destroys the previous panel, which lets a test
    // switch profile.
    void make(const RegistryProfile& profile) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        panel = new RegistryPanel(profile, window.get(), window.get());
        layout->addWidget(panel);
        window->resize(1200, 700);
        window->show();
        // An active window lets keyboard focus settle in the search field for the typing test.
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override { window.reset(); }
    // Index of Farmaco in the combined table. The dereference needs a prior load that has that
    // column.
    int farmaco() const { return static_cast<int>(*panel->state().combined().find("Farmaco")); }

    ScopedDialogs dlg;
    std::unique_ptr<QWidget> window;
    RegistryPanel* panel = nullptr;
};

}  // namespace

TEST_F(Panel, BeforeALoadTheControlsDoNothing) {
    EXPECT_EQ(panel->counts_label()->text(), "Righe: 0 | Farmaci univoci: 0");
    EXPECT_EQ(chip_texts(*panel), (Strings{"Nessun filtro attivo (usa tasto destro sulla tabella)"}));
    EXPECT_EQ(panel->table_view(), nullptr);
    EXPECT_EQ(panel->origin_box()->count(), 3);
    panel->origin_box()->setCurrentText("Attivi");
    panel->clear_filters();
    // Clearing, sorting and changing the origin with no data create no table view and keep the
    // zero counts.
    panel->on_header_click("Farmaco");
    EXPECT_EQ(panel->table_view(), nullptr);
    EXPECT_EQ(panel->counts_label()->text(), "Righe: 0 | Farmaci univoci: 0");
}

// Empty, the table area holds the height; the filter frames keep their natural height.
TEST_F(Panel, EmptyTableAreaTakesTheHeight) {
    QApplication::processEvents();
    auto* empty = panel->findChild<QTableWidget*>("emptyTable");
    ASSERT_NE(empty, nullptr);
    // More than half the window height counts as taking the space. Each group box may exceed its
    // size hint by at most 4 pixels.
    EXPECT_GT(empty->height(), window->height() / 2);
    for (auto* g : panel->findChildren<QGroupBox*>()) EXPECT_LE(g->height(), g->sizeHint().height() + 4) << g->title().toStdString();
    panel->load(registry_rows());
    QApplication::processEvents();
    // A load replaces the placeholder named emptyTable with the real view, which also gets the
    // height.
    EXPECT_EQ(panel->findChild<QTableWidget*>("emptyTable"), nullptr);
    EXPECT_GT(panel->table_view()->height(), window->height() / 2);
}

TEST_F(Panel, LoadShowsAllRowsSortedByTheDefaultColumnDescending) {
    panel->load(registry_rows());
    ASSERT_NE(panel->table_view(), nullptr);
    EXPECT_EQ(headings(*panel), (Strings{"Scheda", "Farmaco", "DATA TERMINE MONITORAGGIO▼", "Origine"}));
    // Descending by date: 01/02/2025, 01/02/2024 and 15/06/2023, then Opdivo with its empty date.
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Lynparza", "Keytruda", "Zejula (PARP)", "Opdivo"}));
    EXPECT_EQ(panel->counts_label()->text(), "Righe visibili: 4 | Farmaci univoci: 4");
    // Widths from the tool's table, by lower-case name; cells centred.
    QTableView* t = panel->table_view()->table();
    EXPECT_EQ(t->columnWidth(0), 80);
    EXPECT_EQ(t->columnWidth(1), 200);
    EXPECT_EQ(t->columnWidth(2), 120);
    EXPECT_EQ(t->columnWidth(3), 80);
    EXPECT_EQ(panel->page_model()->data(panel->page_model()->index(0, 1), Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignCenter));

    // A load with other columns rebuilds the columns.
    panel->load(make_table({"Farmaco", "Origine"}, {{"A", "Chiusi"}}));
    EXPECT_EQ(headings(*panel), (Strings{"Farmaco", "Origine"}));
    // The width follows the column's name, not its position: Farmaco is now column 0 and still 200
    // wide.
    EXPECT_EQ(panel->table_view()->table()->columnWidth(0), 200);
}

TEST_F(Panel, TypingIsDebouncedAndKeepsFocusAndCursor) {
    panel->load(registry_rows());
    QSignalSpy refreshes(panel, &RegistryPanel::table_updated);
    panel->search_field()->setFocus();
    // keyClicks goes through the line edit, so the debounce timer starts and no refresh has
    // happened yet.
    QTest::keyClicks(panel->search_field(), "keyt");
    EXPECT_TRUE(panel->search_pending());
    EXPECT_EQ(refreshes.count(), 0);
    QTest::qWait(RegistryPanel::kSearchDelayMs / 2);
    EXPECT_EQ(refreshes.count(), 0);
    // No refresh comes within half the delay and one comes within three times it. The short wait
    // afterwards would catch a second one.
    EXPECT_TRUE(refreshes.wait(RegistryPanel::kSearchDelayMs * 3));
    QTest::qWait(50);
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Keytruda"}));
    // The refresh leaves the cursor after the four typed characters and the focus in the field.
    EXPECT_EQ(panel->search_field()->cursorPosition(), 4);
    EXPECT_EQ(QApplication::focusWidget(), panel->search_field());
}

TEST_F(Panel, SearchAppliesFromThreeCharacters) {
    panel->load(registry_rows());
    panel->search_field()->setText(" ke ");
    // do_search applies the text at once, without the timer. Trimmed, ' ke ' has two characters,
    // so all four rows stay.
    panel->do_search();
    EXPECT_EQ(panel->page_model()->rowCount(), 4);
    panel->search_field()->setText("(pa");
    panel->do_search();
    // The parenthesis is matched as a plain character and the lower-case text matches PARP.
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Zejula (PARP)"}));
}

TEST_F(Panel, RightClickMenuAddsFiltersOnce) {
    panel->load(registry_rows());
    right_click(*panel, 1, farmaco());  // Keytruda
    ASSERT_NE(panel->context_menu(), nullptr);
    // The right click selects exactly the clicked row before the menu opens.
    EXPECT_EQ(panel->table_view()->table()->selectionModel()->selectedRows().size(), 1);
    const auto actions = panel->context_menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    // The menu offers an exact and a text filter on the clicked column and value, and tear-off
    // stays disabled.
    EXPECT_EQ(actions[0]->text(), "Filtra la colonna 'Farmaco' per valor esatto: 'Keytruda'");
    EXPECT_EQ(actions[1]->text(), "Filtra la colonna 'Farmaco' per testo: 'Keytruda'");
    EXPECT_FALSE(panel->context_menu()->isTearOffEnabled());
    actions[0]->trigger();
    EXPECT_EQ(chip_texts(*panel), (Strings{"'Keytruda' in 'Farmaco'"}));
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Keytruda"}));

    // The same record again: still one chip.
    right_click(*panel, 0, farmaco());
    panel->context_menu()->actions()[0]->trigger();
    EXPECT_EQ(chip_texts(*panel).size(), 1u);

    // Text filter on another column: both apply.
    right_click(*panel, 0, 3);
    panel->context_menu()->actions()[1]->trigger();
    EXPECT_EQ(chip_texts(*panel), (Strings{"'Keytruda' in 'Farmaco'", "contiene 'Chiusi' in 'Origine'"}));
    // Both records apply, so one row and one drug remain.
    EXPECT_EQ(panel->counts_label()->text(), "Righe visibili: 1 | Farmaci univoci: 1");
}

TEST_F(Panel, RightClickOnAnEmptyCellSelectsTheRowWithoutAMenu) {
    panel->load(registry_rows());
    // Lynparza (first row) has no Scheda.
    right_click(*panel, 0, 0);
    // An empty cell gets no menu but its row is still selected.
    EXPECT_EQ(panel->context_menu(), nullptr);
    const auto selected = panel->table_view()->table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0);
}

TEST_F(Panel, ChipsEditAndRemove) {
    panel->load(registry_rows());
    panel->add_filter({FilterRecord::Type::Text, "a", std::nullopt});
    panel->add_filter({FilterRecord::Type::Exact, "Attivi", "Origine"});
    // Text a in any column plus Origine exactly Attivi leave Opdivo and Zejula (PARP), whose
    // Scheda texts both contain an a.
    EXPECT_EQ(panel->page_model()->rowCount(), 2);

    // Cancel: nothing changes.
    dlg->cancel();
    // Clicking a chip's label opens the edit prompt, and a cancelled prompt leaves the record as
    // it was.
    QTest::mouseClick(chip_labels(*panel)[0], Qt::LeftButton);
    ASSERT_EQ(dlg->prompts.size(), 1u);
    EXPECT_EQ(dlg->prompts[0].title, "Modifica Filtro");
    EXPECT_EQ(dlg->prompts[0].label, "Inserisci il nuovo valore per il filtro:");
    EXPECT_EQ(chip_texts(*panel), (Strings{"contiene 'a'", "'Attivi' in 'Origine'"}));

    // An answer is trimmed and replaces the value.
    dlg->answer(QStringLiteral("  opdivo  "));
    QTest::mouseClick(chip_labels(*panel)[0], Qt::LeftButton);
    EXPECT_EQ(chip_texts(*panel), (Strings{"contiene 'opdivo'", "'Attivi' in 'Origine'"}));
    // Among the Attivi rows only Opdivo contains opdivo in some column.
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Opdivo"}));

    // An empty answer removes the chip.
    dlg->answer(QStringLiteral("   "));
    QTest::mouseClick(chip_labels(*panel)[0], Qt::LeftButton);
    EXPECT_EQ(chip_texts(*panel), (Strings{"'Attivi' in 'Origine'"}));

    // "✕" removes; an index that no longer exists does nothing.
    QTest::mouseClick(chip_close(*panel, 0), Qt::LeftButton);
    EXPECT_EQ(chip_texts(*panel), (Strings{"Nessun filtro attivo (usa tasto destro sulla tabella)"}));
    // No record is left, so index 3 is out of range: remove does nothing and edit opens no prompt,
    // leaving three prompts recorded.
    panel->remove_filter(3);
    panel->edit_filter(3);
    EXPECT_EQ(dlg->prompts.size(), 3u);
    // With no records and origin Tutti, all four rows show again.
    EXPECT_EQ(panel->page_model()->rowCount(), 4);
}

TEST_F(Panel, HeadingClicksSortAndFlip) {
    panel->load(registry_rows());
    QApplication::processEvents();  // lay the new table out
    QTableView* t = panel->table_view()->table();
    auto click_heading = [&](int col) {
        QHeaderView* h = t->horizontalHeader();
        // Clicks 10 pixels into the section within the header viewport, so the click lands on the
        // heading rather than on its edge.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 10, h->height() / 2));
    };
    click_heading(farmaco());
    // The first click on a column sorts ascending, upper-cases its heading with ▲ and takes the
    // arrow off the date heading.
    EXPECT_EQ(headings(*panel)[1], "FARMACO▲");
    EXPECT_EQ(headings(*panel)[2], "Data termine monitoraggio");
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Keytruda", "Lynparza", "Opdivo", "Zejula (PARP)"}));
    // A second click on the same column flips the sort to descending.
    click_heading(farmaco());
    EXPECT_EQ(headings(*panel)[1], "FARMACO▼");
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Zejula (PARP)", "Opdivo", "Lynparza", "Keytruda"}));
}

TEST_F(Panel, OriginChoiceFilters) {
    panel->load(registry_rows());
    panel->origin_box()->setCurrentText("Chiusi");
    // The origin filter keeps the date order: Lynparza (2025) before Keytruda (2024).
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Lynparza", "Keytruda"}));
    panel->origin_box()->setCurrentText("Tutti");
    EXPECT_EQ(panel->page_model()->rowCount(), 4);
}

TEST_F(Panel, NothingLeftShowsAnEmptyTableAndZeroCounts) {
    panel->load(registry_rows());
    panel->add_filter({FilterRecord::Type::Exact, "Opdivo", "Farmaco"});
    panel->add_filter({FilterRecord::Type::Exact, "Chiusi", "Origine"});
    // The Farmaco and Origine records agree on no row, so the page is empty and both counts read
    // zero.
    EXPECT_EQ(panel->page_model()->rowCount(), 0);
    EXPECT_EQ(panel->counts_label()->text(), "Righe visibili: 0 | Farmaci univoci: 0");
    panel->on_header_click("Farmaco");  // no row: nothing to sort
    EXPECT_EQ(headings(*panel)[2], "DATA TERMINE MONITORAGGIO▼");
}

TEST_F(Panel, ResetClearsEverythingWithOneRefresh) {
    panel->load(registry_rows());
    panel->search_field()->setText("zzz");
    panel->origin_box()->setCurrentText("Attivi");
    panel->add_filter({FilterRecord::Type::Text, "x", std::nullopt});
    panel->on_header_click("Farmaco");
    // The spy starts after setup, so it counts only the refreshes that clear_filters causes.
    QSignalSpy refreshes(panel, &RegistryPanel::table_updated);
    panel->clear_filters();
    // Search text, origin, records and sort all reset, yet table_updated fires once.
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_FALSE(panel->search_pending());
    EXPECT_EQ(panel->search_field()->text(), "");
    EXPECT_EQ(panel->origin_box()->currentText(), "Tutti");
    EXPECT_EQ(chip_texts(*panel), (Strings{"Nessun filtro attivo (usa tasto destro sulla tabella)"}));
    EXPECT_EQ(headings(*panel)[2], "DATA TERMINE MONITORAGGIO▼");
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Lynparza", "Keytruda", "Zejula (PARP)", "Opdivo"}));
}

TEST_F(Panel, PagesOfAHundredRows) {
    panel->load(registry_rows(246));  // 250 rows
    RegistryTableView* v = panel->table_view();
    // 250 rows give pages of 100, 100 and 50, and the previous button is off on the first page.
    EXPECT_EQ(panel->page_model()->rowCount(), 100);
    EXPECT_EQ(v->page_label()->text(), "Pagina 1 di 3");
    EXPECT_FALSE(v->previous_button()->isEnabled());
    QTest::mouseClick(v->last_button(), Qt::LeftButton);
    EXPECT_EQ(v->page_label()->text(), "Pagina 3 di 3");
    // The last page holds the remaining 50 rows and disables next.
    EXPECT_EQ(panel->page_model()->rowCount(), 50);
    EXPECT_FALSE(v->next_button()->isEnabled());
    QTest::mouseClick(v->previous_button(), Qt::LeftButton);
    EXPECT_EQ(v->page_label()->text(), "Pagina 2 di 3");
    // Sorted by date: three later rows come first, so page 2 opens with the 98th extra row.
    EXPECT_EQ(panel->page_model()->cell_text(0, farmaco()).toStdString(), "Farmaco 97");
    // A refresh starts again from the first page.
    panel->on_header_click("Farmaco");
    // After the sort the view is back on page 1, and the page count is unchanged.
    EXPECT_EQ(v->page_label()->text(), "Pagina 1 di 3");
    EXPECT_EQ(panel->counts_label()->text(), "Righe visibili: 250 | Farmaci univoci: 250");
}

TEST_F(Panel, LinkCellsTooltipsAndCursor) {
    panel->load(registry_rows());
    QWidget* vp = panel->table_view()->table()->viewport();
    // Row 2 is Zejula: https link; row 3 is Opdivo: no link text.
    move_to(*panel, 2, 0);
    // Column 0 is Scheda, the link column, so any of its cells shows the pointing hand and the tip
    // shows the cell text.
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_NE(panel->tooltip().tip_window(), nullptr);
    EXPECT_EQ(panel->tooltip().label()->text(), "https://aifa.example/zejula");
    move_to(*panel, 3, 0);
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);  // a link column, even without a link
    EXPECT_EQ(panel->tooltip().label()->text(), "scheda cartacea");
    move_to(*panel, 3, farmaco());
    EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(panel->tooltip().label()->text(), "Opdivo");
    move_to(*panel, 0, 0);  // empty cell: no tip
    EXPECT_EQ(panel->tooltip().tip_window(), nullptr);
    move_to(*panel, 1, 1);
    ASSERT_NE(panel->tooltip().tip_window(), nullptr);
    // Leaving the table hides the tip and forgets the last hovered cell.
    panel->on_table_leave();
    EXPECT_EQ(panel->tooltip().tip_window(), nullptr);
    EXPECT_FALSE(panel->last_cell());

    left_click(*panel, 2, 0);
    left_click(*panel, 3, 0);          // not a link
    left_click(*panel, 2, farmaco());  // not the link column
    // Of the three clicks, only the Scheda cell holding an https text opens a URL.
    EXPECT_EQ(dlg.desktop().opened_urls, (std::vector<QString>{"https://aifa.example/zejula"}));

    dlg.desktop().error = "nessun browser";
    // With the desktop service set to fail, a link click shows one error box carrying its message.
    left_click(*panel, 1, 0);
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Errore");
    EXPECT_EQ(dlg->boxes[0].text, "Impossibile aprire il link:\nnessun browser");
}

TEST_F(Panel, TipWindowLooksAsItShould) {
    Tooltip tip(window.get());
    // Empty text creates no tip window.
    tip.show_tip("", QPoint(10, 10));
    EXPECT_EQ(tip.tip_window(), nullptr);
    tip.show_tip("Testo lungo", QPoint(100, 50));
    ASSERT_NE(tip.tip_window(), nullptr);
    // The tip sits 15 pixels right of and 10 below the given point: (100, 50) gives (115, 60).
    EXPECT_EQ(tip.tip_window()->pos(), QPoint(115, 60));
    EXPECT_TRUE(tip.tip_window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_LE(tip.label()->maximumWidth(), 400);
    EXPECT_TRUE(tip.label()->wordWrap());
    tip.show_tip("Altro", QPoint(0, 0));
    // While a tip is showing, a second show_tip leaves its text unchanged until hide_tip is
    // called.
    EXPECT_EQ(tip.label()->text(), "Testo lungo");
    tip.hide_tip();
    EXPECT_EQ(tip.tip_window(), nullptr);
}

TEST_F(Panel, InnovativeDrugsProfile) {
    make(innovativi_profile());
    // This profile's counts also report sheets, it has no origin choices and its chip placeholder
    // reads differently.
    EXPECT_EQ(panel->counts_label()->text(), "Righe: 0 | Fogli: 0 | Farmaci univoci: 0");
    EXPECT_EQ(panel->origin_box()->count(), 0);
    EXPECT_EQ(chip_texts(*panel), (Strings{"Nessun filtro (click destro sulla tabella)"}));
    // Origins listed in the tagger get a tag that drives the row colours checked below.
    panel->set_row_tagger([](std::string_view o) { return row_tag(o, {"Positivo", "Negativo"}); });
    const Table t = make_table({"Origine", "Farmaco", "Link report", "Data di scadenza innovatività"},
                               {{"Positivo", "A", "http://r/a", "01/01/2026"},
                                {"Negativo", "B", nullptr, "01/01/2027"},
                                {"EAP_1", "C", nullptr, ""},
                                {"Altro", "D", nullptr, "01/01/2025"}});
    panel->set_origin_choices(innovativi_origin_choices(t));
    panel->load(t);
    // Five choices come from a table with four distinct origins.
    EXPECT_EQ(panel->origin_box()->count(), 5);
    EXPECT_EQ(panel->counts_label()->text(), "Righe filtrate: 4 | Fogli orig.: 4 | Farmaci univoci: 4");
    // Descending by expiry date: 2027, 2026, 2025, then C with its empty date.
    EXPECT_EQ(page_column(*panel, 1), (Strings{"B", "A", "D", "C"}));
    auto* m = panel->page_model();
    auto colour = [&](int row, int role) { return m->data(m->index(row, 1), role).value<QBrush>().color(); };
    EXPECT_EQ(colour(0, Qt::BackgroundRole), QColor("yellow"));
    EXPECT_EQ(colour(0, Qt::ForegroundRole), QColor("black"));
    EXPECT_EQ(colour(1, Qt::BackgroundRole), QColor("#004d00"));
    EXPECT_EQ(colour(3, Qt::BackgroundRole), QColor("#8b0000"));
    // Row 2 is D with origin Altro, which gets no background.
    EXPECT_FALSE(m->data(m->index(2, 1), Qt::BackgroundRole).isValid());
    // Sorted by the origin column: colours follow the rows (the heading carries an arrow).
    panel->on_header_click("Origine");
    // Ascending by origin the rows are Altro, EAP_1, Negativo and Positivo, and each keeps its
    // colour.
    EXPECT_EQ(headings(*panel)[0], "ORIGINE▲");
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid());  // "Altro"
    EXPECT_EQ(colour(1, Qt::BackgroundRole), QColor("#8b0000"));         // "EAP_1"

    // The link column is any name with "link" or "scheda": the "Positivo" row is last now.
    left_click(*panel, 3, 2);
    EXPECT_EQ(dlg.desktop().opened_urls, (std::vector<QString>{"http://r/a"}));

    // A choice no longer offered falls back to "Tutti".
    panel->origin_box()->setCurrentText("Altro");
    // Only one row has the origin Altro.
    EXPECT_EQ(m->rowCount(), 1);
    panel->set_origin_choices({"Tutti", "Positivo"});
    // The new choices lack Altro, so both the combo and the state's origin go back to Tutti.
    EXPECT_EQ(panel->origin_box()->currentText(), "Tutti");
    EXPECT_EQ(panel->state().origin, "Tutti");
}

TEST_F(Panel, ANewLoadKeepsTheControlsAndAppliesThem) {
    panel->load(registry_rows());
    panel->search_field()->setText("PARP");
    panel->do_search();
    panel->add_filter({FilterRecord::Type::Exact, "Attivi", "Origine"});
    panel->on_header_click("Farmaco");
    // The new table has seven rows. The search text and the record stay and apply to it, leaving
    // Zejula (PARP) alone.
    panel->load(registry_rows(3));
    EXPECT_EQ(panel->search_field()->text(), "PARP");
    EXPECT_EQ(chip_texts(*panel), (Strings{"'Attivi' in 'Origine'"}));
    EXPECT_EQ(page_column(*panel, farmaco()), (Strings{"Zejula (PARP)"}));
    EXPECT_EQ(headings(*panel)[2], "DATA TERMINE MONITORAGGIO▼");  // the default sort again
}
