// Screenshots of both windows, empty and with data loaded, for a look by eye. Runs only when
// CORVANE_SCREENSHOT_DIR names a folder: the PNGs go there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/qt_dialogs.h"
#include "common/theme.h"
#include "pharmacovigilance/ui/delayed_search.h"
#include "pharmacovigilance/ui/excel_processor_app.h"
#include "pharmacovigilance/ui/ema_rwd_studies_app.h"
#include "pharmacovigilance/ui/excel_processor_pt_app.h"
#include "pv_test_files.h"
#include "support/modal_answer.h"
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

// The studies browser's error boxes as the screen shows them (not as the widget paints itself):
// with Qt's own boxes, an empty CSV and a workbook chosen by mistake. Run under xvfb-run.
TEST(PvScreenshots, RwdStudiesErrorBoxesOnScreen) {
    const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (!dir || QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs xvfb-run and CORVANE_SCREENSHOT_DIR";
    apply_dark_theme(*qApp);
    auto previous = set_dialogs(std::make_unique<QtDialogs>());
    QWidget window;
    auto* app = new EMARWDStudiesApp(&window);
    window.show();
    QTest::qWait(200);
    QTemporaryDir files;
    const QString empty = files.path() + "/vuoto.csv", workbook = QString::fromStdString(pvtest::kLineListing);
    QFile(empty).open(QIODevice::WriteOnly);
    int n = 0;
    for (const QString& path : {empty, workbook}) {
        corvane::test::on_next_modal([&](QWidget* box) {
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(dir) + QStringLiteral("/rwd_error_box_%1.png").arg(++n));
            box->close();
        });
        app->load_path(path);
    }
    // The same files chosen in the file dialog, as a person does: the box comes up as the
    // dialog goes away.
    for (const QString& path : {empty, workbook}) {
        QTimer watch;
        QWidget* last = nullptr;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == last) return;
            last = w;
            if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(path);
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
                return;
            }
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(dir) + QStringLiteral("/rwd_error_box_%1.png").arg(++n));
            w->close();
        });
        watch.start(30);
        app->load_file();
    }
    set_dialogs(std::move(previous));
}
