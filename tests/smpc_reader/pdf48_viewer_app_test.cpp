/*
 * Drives the 4.8-section viewer window through its Qt widgets. The tests load PDFs by path or
 * through the open prompt, then check status texts, the preview, the reaction table and the
 * message boxes recorded in w.dialogs. Expected values for the sample come from
 * analyze_section_4_8, preview_box_text, find_hits and count_matching_rows run on the same data,
 * not from hard-coded text. Filters are driven with typed keys, so each release re-runs that
 * filter. A filter label reads "0/0" before any document, "[0/0]" with a document but no hits,
 * "[nT|mR]" for text hits and table rows, and "[k/nT|mR]" after stepping with ">".
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "mini_pdf.h"
#include "reader_window.h"
#include "smpc_reader/original_pdf_url.h"
#include "smpc_reader/reaction_filters.h"
#include "smpc_reader/smpc_analysis.h"
#include "smpc_reader/text_grid.h"
#include "support/odd_paths.h"

using namespace corvane::smpc;
using corvane::BoxKind;
using corvane::smpc::testing::kNotAPdf;
using corvane::smpc::testing::kSamplePdf;
using corvane::smpc::testing::ReaderWindow;
using Tag = corvane::smpc::ui::PDF48ViewerApp::Tag;

namespace {

// Reads one label per column, so an unloaded table with five columns gives five empty strings.
QStringList header_labels(QTreeWidget* tree) {
    QStringList out;
    for (int c = 0; c < tree->columnCount(); ++c) out << tree->headerItem()->text(c);
    return out;
}

// The row must exist: topLevelItem is dereferenced without a check.
QStringList row_texts(QTreeWidget* tree, int row) {
    QStringList out;
    for (int c = 0; c < tree->columnCount(); ++c) out << tree->topLevelItem(row)->text(c);
    return out;
}

// Keeps the order of app.tags(), which the focus checks depend on.
std::vector<Tag> tags_named(const ui::PDF48ViewerApp& app, const QString& name) {
    std::vector<Tag> out;
    for (const Tag& t : app.tags())
        if (t.name == name) out.push_back(t);
    return out;
}

// Only direct children are counted, in child order, which is how the tests find the Reset button
// (last) and the open button (first).
QStringList button_texts(QWidget* parent) {
    QStringList out;
    for (auto* b : parent->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) out << b->text();
    return out;
}

// Types into a filter field as a user does: every key release re-runs that filter.
void type_into(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

// A PDF with a 4.8 section and no table.
QString write_pdf_without_table(const QTemporaryDir& dir) {
    const QString path = dir.filePath("senza_tabella.pdf");
    corvane::smpc::testing::write_file(
        path.toStdString(),
        corvane::smpc::testing::mini_pdf({"BT /F1 12 Tf 72 770 Td (4.8 Effetti indesiderati) Tj 0 -20 Td (Nausea frequente, cefalea) Tj "
                                          "0 -20 Td (4.9 Sovradosaggio) Tj ET"}));
    return path;
}

}  // namespace

// Checks the initial state: no dialog shown, empty status and preview, three filter rows in "0/0"
// state, and a reaction table with five blank headers.
TEST(ReaderWindow, LayoutWhenBuilt) {
    ReaderWindow w;
    QWidget* root = w.root.get();
    EXPECT_EQ(root->windowTitle(), "Visualizzatore Avanzato Paragrafo 4.8 V32 - AI Powered");
    EXPECT_EQ(root->size(), QSize(1300, 950));
    EXPECT_TRUE(w.dialogs->boxes.empty());

    EXPECT_EQ(button_texts(root->findChild<QWidget*>("topBar")),
              (QStringList{"Apri e Analizza PDF", "Vedi PDF Originale", "Copia Testo"}));
    EXPECT_EQ(w.app->status_label()->text(), "Nessun file selezionato");
    EXPECT_TRUE(w.app->drug_label()->text().isEmpty());
    EXPECT_TRUE(w.app->preview_box()->isReadOnly());
    EXPECT_TRUE(w.app->preview_box()->toPlainText().isEmpty());

    for (const auto& f : w.app->filter_widgets()) {
        EXPECT_EQ(f.entry->placeholderText(), "Filtra...");
        EXPECT_EQ(f.entry->width(), 150);
        EXPECT_EQ(f.lbl->text(), "0/0");
        EXPECT_EQ(f.btn->text(), ">");
        EXPECT_EQ(f.btn->width(), 30);
    }
    QStringList filter_bar = button_texts(root->findChild<QWidget*>("filterBar"));
    // Three ">" buttons, one per filter, followed by Reset; other tests rely on this order.
    EXPECT_EQ(filter_bar, (QStringList{">", ">", ">", "Reset"}));

    QTabWidget* tabs = w.app->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Tabella Reazioni");
    EXPECT_EQ(tabs->tabText(1), "Assistente AI (Gemini)");
    EXPECT_EQ(tabs->tabText(2), "Reazioni avverse");
    EXPECT_EQ(tabs->height(), 400);
    QTreeWidget* tree = w.app->table_view();
    EXPECT_EQ(header_labels(tree), QStringList(5, QString()));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    auto* legend = root->findChild<QLabel*>("legend");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->text(), QString::fromUtf8("Legenda: molto comune (≥1/10); comune (≥1/100, <1/10); non comune (≥1/1000, "
                                                "<1/100); raro (≥1/10000, <1/1000); molto raro (<1/10000)"));
}

TEST(ReaderWindow, AiClientMissingIsTheFirstBox) {
    // AiStartup carries a failure flag and a message; the message is shown after "Errore:\n" in
    // the first box, and loading a PDF afterwards still completes.
    ReaderWindow w("http://127.0.0.1:9", AiStartup{false, "indirizzo non valido\ncomponente: x"});
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(w.dialogs->boxes[0].title, "AI non disponibile");
    EXPECT_EQ(w.dialogs->boxes[0].text,
              "Le librerie AI non sono state caricate correttamente.\n\nErrore:\nindirizzo non valido\ncomponente: x");
    // The rest of the reader works.
    w.app->load_file_from_path(kSamplePdf);
    EXPECT_EQ(w.app->status_label()->text(), "Analisi completata");
}

TEST(ReaderWindow, StartPathOnlyWhenItEndsInPdf) {
    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString upper = dir.filePath("COPIA.PDF");
    ASSERT_TRUE(QFile::copy(kSamplePdf, upper));
    const QString workbook = dir.filePath("universale.xlsx");
    ASSERT_TRUE(QFile::copy(kSamplePdf, workbook));  // a PDF in disguise is still not opened
    struct Case {
        QString path;
        bool analysed;
    } cases[] = {{"", false}, {workbook, false}, {upper + ".bak", false}, {upper, true}};
    for (const auto& c : cases) {
        ReaderWindow w;
        w.app->load_file_from_path(c.path);
        EXPECT_EQ(w.app->current_file_path().has_value(), c.analysed) << c.path.toStdString();
        EXPECT_EQ(w.app->status_label()->text(), c.analysed ? "Analisi completata" : "Nessun file selezionato");
        EXPECT_TRUE(w.dialogs->boxes.empty());
    }
}

TEST(ReaderWindow, AnalysisOfTheSample) {
    ReaderWindow w;
    QStringList statuses;
    // The status_shown signal is recorded so the intermediate messages, which the label
    // overwrites, can be checked in order.
    QObject::connect(w.app, &ui::PDF48ViewerApp::status_shown, [&](const QString& s) { statuses << s; });
    w.app->load_file_from_path(kSamplePdf);
    EXPECT_EQ(statuses, (QStringList{"Analisi: smpc_it_sample.pdf...", "Estrazione Tabelle (MuPDF)...", "Analisi completata"}));
    EXPECT_TRUE(w.dialogs->boxes.empty());
    EXPECT_EQ(w.app->current_file_path(), kSamplePdf);
    EXPECT_EQ(w.app->drug_label()->text(), "Fantasimab 100 mg polvere per concentrato per soluzione per infusione");

    const Section48Analysis expected = analyze_section_4_8(kSamplePdf.toStdString());
    EXPECT_EQ(w.app->preview_text_content(), expected.text.section_text);
    EXPECT_EQ(w.app->preview_box()->toPlainText(), preview_box_text(expected.text.section_text, expected.table));
    EXPECT_TRUE(w.app->preview_box()->toPlainText().contains("   TABELLA REAZIONI AVVERSE (Formato Testuale)"));
    ASSERT_TRUE(w.app->df());
    EXPECT_EQ(w.app->df()->rows, expected.table->rows);

    QTreeWidget* tree = w.app->table_view();
    EXPECT_EQ(header_labels(tree), (QStringList{"Classificazione per sistemi e organi", "Frequenza", "Reazione avversa"}));
    // Each of the three named columns is 200 pixels wide once a table is shown.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(tree->header()->sectionSize(c), 200);
    // The sample's table has 36 rows; the filter tests compare against this count after Reset.
    ASSERT_EQ(tree->topLevelItemCount(), 36);
    EXPECT_EQ(row_texts(tree, 0), (QStringList{"Infezioni ed infestazioni", "Comune", "Infezione delle vie respiratorie superiori"}));
    // With a document loaded, empty filters switch from "0/0" to the bracketed "[0/0]".
    for (const auto& f : w.app->filter_widgets()) EXPECT_EQ(f.lbl->text(), "[0/0]");
}

TEST(ReaderWindow, OpenDialogAndCancel) {
    ReaderWindow w;
    // cancel() makes the next prompt return nothing, so load_and_analyze records one open_file
    // prompt and changes nothing else.
    w.dialogs->cancel();
    w.app->load_and_analyze();
    ASSERT_EQ(w.dialogs->prompts.size(), 1u);
    EXPECT_EQ(w.dialogs->prompts[0].kind, "open_file");
    EXPECT_EQ(w.dialogs->prompts[0].title, "Seleziona PDF");
    EXPECT_EQ(w.dialogs->prompts[0].label, "PDF (*.pdf)");
    EXPECT_FALSE(w.app->current_file_path());
    EXPECT_EQ(w.app->status_label()->text(), "Nessun file selezionato");

    // answer() supplies the next prompt's result, and clicking the first top-bar button ("Apri e
    // Analizza PDF") goes through the same prompt.
    w.dialogs->answer(kSamplePdf);
    QTest::mouseClick(w.root->findChild<QWidget*>("topBar")->findChildren<QPushButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(w.app->current_file_path(), kSamplePdf);
    EXPECT_EQ(w.app->status_label()->text(), "Analisi completata");
}

TEST(ReaderWindow, ReactionFiltersHighlightCountAndFilterRows) {
    ReaderWindow w;
    w.app->load_file_from_path(kSamplePdf);
    const auto& f = w.app->filter_widgets();
    const QString box = w.app->preview_box()->toPlainText();
    QTreeWidget* tree = w.app->table_view();

    type_into(f[0].entry, "Nausea");
    // The filter ignores case: typing "Nausea" must give the same positions that find_hits gives
    // for "nausea".
    const std::vector<qsizetype> nausea = find_hits(box, "nausea");
    ASSERT_GE(nausea.size(), 3u);
    // Example: if find_hits gives 4 hits, the label is "[4T|1R]", meaning 4 text hits and 1
    // matching table row.
    EXPECT_EQ(f[0].lbl->text(), QString("[%1T|1R]").arg(nausea.size()));
    EXPECT_EQ(w.app->match_positions()[0], nausea);
    auto m1 = tags_named(*w.app, "match1");
    ASSERT_EQ(m1.size(), nausea.size());
    for (const Tag& t : m1) EXPECT_EQ(box.mid(t.start, t.length).toLower(), "nausea");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_TRUE(row_texts(tree, 0).join(' ').contains("Nausea"));

    // A second filter: both colours, rows matching either.
    type_into(f[1].entry, "anemia");
    EXPECT_EQ(tags_named(*w.app, "match1").size(), nausea.size());
    EXPECT_EQ(tags_named(*w.app, "match2").size(), find_hits(box, "anemia").size());
    // Rows matching either filter stay; here the expected count is the nausea row plus the anemia
    // rows.
    EXPECT_EQ(tree->topLevelItemCount(), 1 + count_matching_rows(w.app->df(), "anemia"));

    // ">" focuses the hits in turn and wraps after the last.
    for (std::size_t k = 0; k < nausea.size(); ++k) {
        QTest::mouseClick(f[0].btn, Qt::LeftButton);
        EXPECT_EQ(f[0].lbl->text(), QString("[%1/%2T|1R]").arg(k + 1).arg(nausea.size()));
        const Tag focus = w.app->tags().back();  // drawn above the others
        EXPECT_EQ(focus.name, "current_focus");
        EXPECT_EQ(focus.start, nausea[k]);
        EXPECT_EQ(focus.length, 6);
    }
    // One click past the last hit wraps to index 0 and puts the preview's text cursor at that
    // hit's start.
    QTest::mouseClick(f[0].btn, Qt::LeftButton);
    EXPECT_EQ(w.app->current_match_idx()[0], 0);
    EXPECT_EQ(w.app->tags().back().start, nausea[0]);
    EXPECT_EQ(w.app->preview_box()->textCursor().position(), nausea[0]);

    // Typing in another filter takes the focus away and leaves the first filter's hits.
    type_into(f[2].entry, "x");
    EXPECT_TRUE(tags_named(*w.app, "current_focus").empty());
    EXPECT_EQ(tags_named(*w.app, "match1").size(), nausea.size());
    EXPECT_EQ(f[2].lbl->text(), "[0/0]");
    EXPECT_TRUE(tags_named(*w.app, "match3").empty());

    // Reset: empty fields, no tags, every row.
    QTest::mouseClick(w.root->findChild<QWidget*>("filterBar")->findChildren<QPushButton*>().back(), Qt::LeftButton);
    for (const auto& fw : f) {
        EXPECT_TRUE(fw.entry->text().isEmpty());
        EXPECT_EQ(fw.lbl->text(), "[0/0]");
    }
    EXPECT_TRUE(w.app->tags().empty());
    EXPECT_EQ(tree->topLevelItemCount(), 36);
}

TEST(ReaderWindow, ShortAndLiteralQueries) {
    ReaderWindow w;
    w.app->load_file_from_path(kSamplePdf);
    const auto& f = w.app->filter_widgets();
    const QString box = w.app->preview_box()->toPlainText();
    QTreeWidget* tree = w.app->table_view();

    // One character: no hits, "[0/0]", but the rows are filtered already.
    type_into(f[0].entry, "z");
    EXPECT_EQ(f[0].lbl->text(), "[0/0]");
    EXPECT_TRUE(w.app->tags().empty());
    const int with_z = count_matching_rows(w.app->df(), "z");
    EXPECT_GT(with_z, 0);
    EXPECT_LT(with_z, 36);
    EXPECT_EQ(tree->topLevelItemCount(), with_z);
    // ">" without hits does nothing.
    QTest::mouseClick(f[0].btn, Qt::LeftButton);
    EXPECT_EQ(f[0].lbl->text(), "[0/0]");

    // A parenthesis and a point are literal characters.
    w.app->reset_filters();
    type_into(f[1].entry, "( ,");
    // Hits are compared with QString::count of the same literal string, so a query read as a
    // pattern would give a different number.
    EXPECT_EQ(f[1].lbl->text(), QString("[%1T|%2R]").arg(box.count("( ,")).arg(count_matching_rows(w.app->df(), "( ,")));
    EXPECT_GT(box.count("( ,"), 0);
    f[1].entry->clear();
    type_into(f[1].entry, "4.4");
    // Matching "4.4" literally counts only the exact substring; "." does not stand for any
    // character.
    EXPECT_EQ(w.app->match_positions()[1].size(), static_cast<std::size_t>(box.count("4.4")));
}

TEST(ReaderWindow, FiltersWaitForADocumentAndSurviveTheNext) {
    ReaderWindow w;
    const auto& f = w.app->filter_widgets();
    type_into(f[0].entry, "nausea");
    // With no document the label stays in its unbracketed "0/0" form and no tags are drawn.
    EXPECT_EQ(f[0].lbl->text(), "0/0");
    EXPECT_TRUE(w.app->tags().empty());

    // The text still in the field applies to each new document.
    w.app->load_file_from_path(kSamplePdf);
    EXPECT_EQ(f[0].lbl->text(), QString("[%1T|1R]").arg(find_hits(w.app->preview_box()->toPlainText(), "nausea").size()));
    EXPECT_EQ(w.app->table_view()->topLevelItemCount(), 1);

    QTemporaryDir dir{corvane::test::odd_temp_template()};
    const QString plain = write_pdf_without_table(dir);
    w.app->load_file_from_path(plain);
    // A PDF with a 4.8 section but no table reports "Tabella non trovata", clears the table back
    // to five blank headers and shows only the section text.
    EXPECT_EQ(w.app->status_label()->text(), "Tabella non trovata");
    EXPECT_FALSE(w.app->df());
    EXPECT_EQ(w.app->table_view()->topLevelItemCount(), 0);
    EXPECT_EQ(header_labels(w.app->table_view()), QStringList(5, QString()));
    EXPECT_EQ(w.app->preview_text_content(), "4.8 Effetti indesiderati\nNausea frequente, cefalea");
    EXPECT_EQ(w.app->preview_box()->toPlainText(), w.app->preview_text_content());
    EXPECT_EQ(f[0].entry->text(), "nausea");
    // The text kept in the field is applied again: one hit in "Nausea frequente", and 0 rows
    // because there is no table.
    EXPECT_EQ(f[0].lbl->text(), "[1T|0R]");
    EXPECT_EQ(w.app->drug_label()->text(), "Denominazione non trovata");
}

TEST(ReaderWindow, CopyAndOriginalPdf) {
    ReaderWindow w;
    QApplication::clipboard()->setText("prima");
    // Copying with no document leaves the clipboard and the dialogs untouched.
    w.app->copy_to_clipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), "prima");
    EXPECT_TRUE(w.dialogs->boxes.empty());
    w.app->open_original_pdf_4_8();
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(w.dialogs->boxes[0].title, "Attenzione");
    EXPECT_EQ(w.dialogs->boxes[0].text, "Devi prima caricare un file PDF cliccando su 'Apri e Analizza PDF'.");
    // Without a document only the warning appears, and no URL is opened.
    EXPECT_TRUE(w.dialogs.desktop().opened_urls.empty());

    w.app->load_file_from_path(kSamplePdf);
    w.app->copy_to_clipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), w.app->preview_text_content());
    // The copied text is the section text alone; the textual table appended in the preview box is
    // not included.
    EXPECT_FALSE(QApplication::clipboard()->text().contains("TABELLA REAZIONI AVVERSE"));
    ASSERT_EQ(w.dialogs->boxes.size(), 2u);
    EXPECT_EQ(w.dialogs->boxes[1].kind, BoxKind::Information);
    EXPECT_EQ(w.dialogs->boxes[1].title, "Copiato");
    EXPECT_EQ(w.dialogs->boxes[1].text, "Testo copiato.");

    w.app->open_original_pdf_4_8();
    ASSERT_EQ(w.dialogs.desktop().opened_urls.size(), 1u);
    EXPECT_EQ(w.dialogs.desktop().opened_urls[0], original_pdf_url(kSamplePdf));
    EXPECT_TRUE(w.dialogs.desktop().opened_urls[0].startsWith("file:///"));
    // Opening the original adds no message box, so the count stays at the two from before.
    EXPECT_EQ(w.dialogs->boxes.size(), 2u);
}

TEST(ReaderWindow, FailedAnalysisKeepsThePathAndEmptiesTheTable) {
    ReaderWindow w;
    w.app->load_file_from_path(kSamplePdf);
    QStringList statuses;
    QObject::connect(w.app, &ui::PDF48ViewerApp::status_shown, [&](const QString& s) { statuses << s; });
    // kNotAPdf is loaded after a successful load, so the test can check that nothing of the sample
    // survives.
    w.app->load_file_from_path(kNotAPdf);
    ASSERT_EQ(w.dialogs->boxes.size(), 1u);
    EXPECT_EQ(w.dialogs->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(w.dialogs->boxes[0].title, "Errore");
    EXPECT_TRUE(w.dialogs->boxes[0].text.startsWith("Errore:\n")) << w.dialogs->boxes[0].text.toStdString();
    EXPECT_TRUE(w.dialogs->boxes[0].text.contains("not_a_pdf.pdf"));
    // Only two statuses are emitted: the failure comes before the table-extraction step.
    EXPECT_EQ(statuses, (QStringList{"Analisi: not_a_pdf.pdf...", "Errore analisi"}));
    // The failed path becomes the current file even though analysis failed.
    EXPECT_EQ(w.app->current_file_path(), kNotAPdf);
    EXPECT_FALSE(w.app->df());
    EXPECT_EQ(w.app->table_view()->topLevelItemCount(), 0);
    EXPECT_EQ(header_labels(w.app->table_view()), QStringList(5, QString()));
    // Nothing of the previous document is left to copy or to send.
    EXPECT_TRUE(w.app->preview_text_content().isEmpty());
    EXPECT_TRUE(w.app->preview_box()->toPlainText().isEmpty());
    EXPECT_TRUE(w.app->drug_label()->text().isEmpty());
}
