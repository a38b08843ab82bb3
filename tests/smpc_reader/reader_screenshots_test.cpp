// Pictures of the reader window for a visual check: with CORVANE_SCREENSHOT_DIR set (run under
// xvfb-run), saves the window with the sample loaded, the AI tab, and a filter active.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "reader_window.h"
#include "smpc_reader/ui/ai_assistant_tab.h"

using corvane::smpc::testing::kSamplePdf;
using corvane::smpc::testing::ReaderWindow;

TEST(ReaderScreenshots, SampleTabsAndFilter) {
    const QString out = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "set CORVANE_SCREENSHOT_DIR to save the pictures";
    ReaderWindow w;
    w.root->show();
    w.app->load_file_from_path(kSamplePdf);
    QTest::qWait(300);
    EXPECT_TRUE(w.root->grab().save(QDir(out).filePath("reader_loaded.png")));

    w.app->tabs()->setCurrentIndex(1);
    w.app->ai_tab()->response_box()->setPlainText("Risposta di prova dell'assistente.\n\n- punto uno\n- punto due");
    QTest::qWait(200);
    EXPECT_TRUE(w.root->grab().save(QDir(out).filePath("reader_ai_tab.png")));

    w.app->tabs()->setCurrentIndex(0);
    const auto& f = w.app->filter_widgets();
    f[0].entry->setFocus();
    QTest::keyClicks(f[0].entry, "nausea");
    QTest::keyClicks(f[1].entry, "anemia");
    QTest::keyClicks(f[2].entry, "comune");
    QTest::mouseClick(f[0].btn, Qt::LeftButton);
    QTest::mouseClick(f[0].btn, Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_TRUE(w.root->grab().save(QDir(out).filePath("reader_filtered.png")));
}
