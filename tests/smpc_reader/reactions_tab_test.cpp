// The "Reazioni avverse" tab: the list of an EMA SmPC, search without regard to case, sorting,
// the page with the term's box, the xlsx export, and the AI prompt that carries the list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include "reader_window.h"
#include "smpc_reader/ai_prompts.h"
#include "smpc_reader/reaction_search.h"
#include "smpc_reader/ui/reactions_tab.h"

using corvane::smpc::testing::ReaderWindow;
using corvane::BoxKind;

namespace {

const QString kXenical = QStringLiteral(CORVANE_FIXTURES "/pdf/xenical-epar-product-information_en.pdf");
const QString kNoTable = QStringLiteral(CORVANE_FIXTURES "/reactions/pdf/it_senza_tabella.pdf");

// Saves a picture of the window when CORVANE_SCREENSHOT_DIR names a folder.
void picture(QWidget* w, const QString& name) {
    const QString out = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    if (!out.isEmpty()) w->grab().save(QDir(out).filePath(name));
}

TEST(ReactionsTab, ListSearchSortAndPage) {
    ReaderWindow w;
    w.root->show();
    w.app->load_file_from_path(kXenical);
    auto* tab = w.app->reactions_tab();
    ASSERT_EQ(w.app->tabs()->tabText(2), "Reazioni avverse");
    w.app->tabs()->setCurrentIndex(2);
    QTableWidget* table = tab->table();
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "SOC");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Frequenza");
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Reazione");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Pagina");
    const int all = table->rowCount();
    EXPECT_EQ(all, static_cast<int>(tab->list().reactions.size()));
    EXPECT_GT(all, 20);
    EXPECT_TRUE(tab->confidence_label()->text().startsWith("Tabella 1 (pag. 6)"));

    // Search: case does not matter; the summary answers "listed, how often".
    QTest::keyClicks(tab->search_field(), "HEADACHE");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 2)->text(), "Headache");
    EXPECT_EQ(tab->summary_label()->text(), "«HEADACHE»: elencata 1 volta — molto comune (Nervous system disorders)");
    tab->search_field()->setText("tosse");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(tab->summary_label()->text(), "«tosse» non è elencata nelle tabelle del paragrafo 4.8");
    tab->search_field()->clear();
    EXPECT_EQ(table->rowCount(), all);

    // Sorting by frequency puts the very common first and the not known last.
    table->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(table->item(0, 1)->text(), "molto comune");
    EXPECT_EQ(table->item(all - 1, 1)->text(), "non nota");
    table->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(table->item(0, 3)->text(), "7");

    // A click shows the term's page with its box.
    table->sortByColumn(3, Qt::AscendingOrder);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 2)).center());
    auto index = tab->reaction_at(1);
    ASSERT_TRUE(index);
    EXPECT_EQ(tab->shown_page(), tab->list().reactions[*index].page);
    ASSERT_TRUE(tab->highlight());
    EXPECT_GT(tab->highlight()->width(), 10);
    EXPECT_FALSE(tab->page_view()->pixmap().isNull());
    QTest::qWait(100);
    picture(w.root.get(), "26-reazioni-avverse.png");

    // The AI prompt carries the list as a compact table.
    const QString prompt = corvane::smpc::summary_4_8_prompt(
        w.app->preview_text_content(), corvane::smpc::compact_reactions_table(tab->list().reactions));
    EXPECT_TRUE(prompt.contains("REAZIONI AVVERSE TABELLATE (SOC | frequenza | reazioni):\nNervous system disorders | "
                                "molto comune | Headache\n"));
}

TEST(ReactionsTab, ExportAndEmptyList) {
    ReaderWindow w;
    w.app->load_file_from_path(kXenical);
    auto* tab = w.app->reactions_tab();
    QTemporaryDir dir;
    const QString path = dir.filePath("reazioni è.xlsx");
    w.dialogs->answer(path);
    tab->export_xlsx();
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(w.dialogs->boxes[0].text, "Reazioni avverse salvate in:\n" + path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "PK");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"reazioni è.xlsx"});  // no temporary left

    // A document without a table: the reason, nothing to export.
    w.app->load_file_from_path(kNoTable);
    EXPECT_EQ(tab->table()->rowCount(), 0);
    EXPECT_EQ(tab->summary_label()->text(), "Il paragrafo 4.8 non contiene una tabella delle reazioni avverse.");
    tab->export_xlsx();
    ASSERT_EQ(w.dialogs->boxes.size(), 2u);
    EXPECT_EQ(w.dialogs->boxes[1].kind, BoxKind::Warning);
    EXPECT_EQ(w.dialogs->boxes[1].text, "Nessuna reazione avversa da esportare.");
    picture(w.root.get(), "26-reazioni-vuota.png");
}

}  // namespace
