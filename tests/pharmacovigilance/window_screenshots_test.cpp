// Screenshots of both windows, empty and with data loaded, for a look by eye. Runs only when
// CORVANE_SCREENSHOT_DIR names a folder: the PNGs go there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/theme.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/excel_processor_app.h"
#include "pharmacovigilance/ui/excel_processor_pt_app.h"
#include "pv_test_files.h"
#include "support/scripted_dialogs.h"

using namespace corvane;

TEST(PvScreenshots, BothWindowsWithData) {
    const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "CORVANE_SCREENSHOT_DIR not set";
    apply_dark_theme(*qApp);
    corvane::test::ScopedDialogs dlg;

    QWidget adr_window;
    auto* adr = new ExcelProcessorApp(&adr_window);
    adr_window.show();
    QTest::qWait(50);
    EXPECT_TRUE(adr_window.grab().save(QString::fromUtf8(dir) + "/excel_processor_app_empty.png"));
    dlg->answer(QString::fromStdString(pvtest::kAdrCsv));
    adr->load_file();
    adr->term_entry(0)->setText("nausea");
    adr->term_entry(1)->setText("orti");
    adr->term_entry(2)->setText("shock");
    adr->do_search();
    QTest::qWait(50);
    EXPECT_TRUE(adr_window.grab().save(QString::fromUtf8(dir) + "/excel_processor_app.png"));

    QWidget pt_window;
    auto* pt = new ExcelProcessorPTApp(&pt_window);
    pt_window.show();
    QTest::qWait(50);
    EXPECT_TRUE(pt_window.grab().save(QString::fromUtf8(dir) + "/excel_processor_pt_app_empty.png"));
    dlg->answer(QString::fromStdString(pvtest::kLineListing));
    pt->load_file();
    QTest::qWait(50);
    EXPECT_TRUE(pt_window.grab().save(QString::fromUtf8(dir) + "/excel_processor_pt_app.png"));
}
