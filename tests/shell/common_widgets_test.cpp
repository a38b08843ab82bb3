/*
 * Tests the shared dialog and tooltip widgets with real Qt widgets, so a QApplication must exist
 * before they run. The cases cover four things. First, date_dialog_result's rules for turning day,
 * month and year text into one dd-mm-yyyy string. Second, the DateDialog's focus hand-off, its
 * confirm and cancel results, and its one-line prompt. Third, Italian texts on Qt's own buttons
 * and file dialog once install_italian_qt_texts has run, which needs the Qt Italian catalogue on
 * the machine. Fourth, ToolTip's show-once and hide behaviour.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "common/date_dialog.h"
#include "common/italian_texts.h"
#include "common/tool_tip.h"

using namespace corvane;

// The table fixes the rules by example: blanks around each part are trimmed and a one-digit day or
// month is padded to two, so " 5 ", " 3", " 2024 " gives 05-03-2024. An empty part, a day of 0 or
// a month of 00 gives no result. Other text, such as a three-digit day or letters, passes through
// unchecked.
TEST(DateDialog, ResultRules) {
    struct Case {
        const char *d, *m, *y;
        std::optional<QString> result;
    } cases[] = {
        {"5", "3", "2024", QStringLiteral("05-03-2024")},
        {" 5 ", " 3", " 2024 ", QStringLiteral("05-03-2024")},
        {"5", "3", "", std::nullopt},
        {"0", "3", "2024", std::nullopt},
        {"5", "00", "2024", std::nullopt},
        {"123", "3", "2024", QStringLiteral("123-03-2024")},
        {"", "3", "2024", std::nullopt},
        {"ab", "cd", "24", QStringLiteral("ab-cd-24")},
    };
    // Streaming the three parts names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(date_dialog_result(c.d, c.m, c.y), c.result) << c.d << "/" << c.m << "/" << c.y;
}

TEST(DateDialog, TypingMovesOnAndConfirmOrCancelSetsTheResult) {
    DateDialog d(nullptr, "Data", "Data di chiusura:", false);
    d.show();
    // Focus only moves between widgets of the active window, so the dialog is made active before
    // keys are typed.
    QApplication::setActiveWindow(&d);
    d.day_entry()->setFocus();
    QTest::keyClicks(d.day_entry(), "05");
    // Two typed day digits should hand focus to the month entry; the alternative accepts a run in
    // which Qt reports no focused widget at all.
    EXPECT_TRUE(d.month_entry()->hasFocus() || QApplication::focusWidget() == nullptr);
    // Month and year are set directly, so only the day entry's key handling is exercised.
    d.month_entry()->setText("03");
    d.year_entry()->setText("2024");
    d.confirm();
    EXPECT_EQ(d.result, QStringLiteral("05-03-2024"));
    // Cancel after a confirm clears the result that confirm had set.
    d.cancel();
    EXPECT_FALSE(d.result);
}

TEST(DateDialog, PromptStaysOnOneLine) {
    const QString prompt = QStringLiteral("Inserisci data chiusura GG-MM-AAAA:");
    DateDialog d(nullptr, "Chiusura analisi", prompt, false);
    d.show();
    QLabel* label = nullptr;
    // The prompt label is found by matching its text among the dialog's labels; if several match,
    // the last one wins.
    for (auto* l : d.findChildren<QLabel*>())
        if (l->text() == prompt) label = l;
    ASSERT_NE(label, nullptr);
    // A width at least the text's advance means nothing is cut; a height under two line spacings
    // means the text did not wrap.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(prompt));
    EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
}

// Qt's own buttons and dialogs speak Italian once the catalogue is installed.
TEST(ItalianQtTexts, StandardButtonsAreItalian) {
    // Every later check depends on the translations, so a false return stops the test at once with
    // the streamed hint.
    ASSERT_TRUE(install_italian_qt_texts(*QCoreApplication::instance()))
        << "qtbase_it.qm missing: install qt6-translations-l10n";
    QMessageBox box(QMessageBox::Question, "Domanda", "Procedere?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // remove('&') drops the mnemonic marker, so "&Sì" compares equal to "Sì".
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Sì"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("No"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Annulla"));
    DateDialog d(nullptr, "Data", "Data:", false);
    auto* buttons = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Annulla"));
    // Only Qt's own widget-based file dialog uses labelText, so the native dialog is turned off
    // before the labels are read.
    QFileDialog files(nullptr, "Seleziona file Excel");
    files.setOption(QFileDialog::DontUseNativeDialog);
    // The test checks that no English default remains rather than the exact Italian wording.
    for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Reject})
        EXPECT_FALSE(QStringList({"Look in:", "File name:", "Files of type:", "Cancel"}).contains(files.labelText(label)))
            << files.labelText(label).toStdString();
}

TEST(ToolTip, ShowsOnceAndHides) {
    QWidget owner;
    ToolTip tip(&owner);
    // Empty text creates no tip window.
    tip.show_tip("", 10, 10);
    EXPECT_EQ(tip.tip_window(), nullptr);
    tip.show_tip("Dettaglio", 100, 50);
    ASSERT_NE(tip.tip_window(), nullptr);
    EXPECT_EQ(tip.tip_window()->text(), "Dettaglio");
    // The tip is placed 20 pixels right of and below the given point: (100, 50) becomes (120, 70).
    EXPECT_EQ(tip.tip_window()->pos(), QPoint(120, 70));
    // A second show while a tip is up leaves the first tip and its text in place.
    tip.show_tip("Altro", 0, 0);
    EXPECT_EQ(tip.tip_window()->text(), "Dettaglio");
    // hide_tip removes the window, so tip_window goes back to nullptr and a later show_tip can
    // create a new one.
    tip.hide_tip();
    EXPECT_EQ(tip.tip_window(), nullptr);
}
