// Qt's side of the dialog seam, answered by a timer as a person would: long boxes stay within the
// screen, number prompts take "28,5" and "28.5", file dialogs start in the folder last used for
// their kind; and the desktop seam tells when nothing could open a file.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/desktop.h"
#include "common/qt_dialogs.h"
#include "common/recent_folders.h"
#include "support/modal_answer.h"

using namespace corvane;
using corvane::test::on_next_modal;

namespace {

QString lines(int n) {
    QStringList items;
    for (int i = 0; i < n; ++i) items << QStringLiteral("Code a878e%1f00: date di erogazione non in ordine").arg(i);
    return QStringLiteral("ATTENZIONE: Rilevate le seguenti anomalie nei dati:\n\n") + items.join(QStringLiteral("\n\n"));
}

// Each test keeps its folders in a settings file of its own.
class Seam : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    QTemporaryDir config;
    QtDialogs qt;
};

}  // namespace

TEST_F(Seam, ALongBoxStaysWithinTheScreenWithAllItsText) {
    const QString text = lines(325);
    QSize shown;
    QString readable;
    on_next_modal([&](QWidget* w) {
        shown = w->frameGeometry().size();
        if (auto* area = w->findChild<QPlainTextEdit*>()) readable = area->toPlainText();
        if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) w->grab().save(QString::fromLocal8Bit(dir) + "/long_box.png");
        w->close();
    });
    qt.warning(nullptr, QStringLiteral("Report Validazione Dati"), text);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(shown.height(), 0);
    EXPECT_LE(shown.height(), screen.height());
    EXPECT_LE(shown.width(), screen.width());
    EXPECT_EQ(readable, text);  // nothing cut: the area scrolls

    // A short text stays an ordinary box; the answer of a long question is the button pressed.
    on_next_modal([&](QWidget* w) { readable = w->findChild<QPlainTextEdit*>() ? "area" : "box"; w->close(); });
    qt.information(nullptr, QStringLiteral("OK"), QStringLiteral("Fatto."));
    EXPECT_EQ(readable, "box");
    on_next_modal([](QWidget* w) {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text().remove('&').compare(QStringLiteral("Sì"), Qt::CaseInsensitive) == 0 ||
                b->text().remove('&').compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0)
                b->click();
    });
    EXPECT_TRUE(qt.ask_yes_no(nullptr, QStringLiteral("Domanda"), lines(40)));
}

TEST_F(Seam, DecimalPromptTakesCommaAndPoint) {
    const struct {
        const char* typed;
        double value;
    } cases[] = {{"28,5", 28.5}, {"28.5", 28.5}, {"30", 30.0}, {" 7,25 ", 7.25}};
    for (const auto& c : cases) {
        QString shown;
        on_next_modal([&](QWidget* w) {
            auto* field = w->findChild<QDoubleSpinBox*>();
            ASSERT_NE(field, nullptr);
            shown = field->text();
            if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR"))
                w->grab().save(QString::fromLocal8Bit(dir) + "/decimal_prompt.png");
            auto* edit = field->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const auto v = qt.ask_decimal(nullptr, QStringLiteral("Lunghezza ciclo"),
                                      QStringLiteral("Inserisci lunghezza media ciclo in giorni:"), 28, 0, 1e6, 2);
        ASSERT_TRUE(v) << c.typed;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.typed;
        EXPECT_EQ(shown, "28,00");  // the starting value as Italian writes it
    }
}

TEST_F(Seam, FileDialogsStartWhereTheirKindWasLastUsed) {
    QTemporaryDir files;
    const QString excel_dir = files.path() + "/fogli", pdf_dir = files.path() + "/pdf";
    QDir().mkpath(excel_dir);
    QDir().mkpath(pdf_dir);
    for (const QString& f : {excel_dir + "/a.xlsx", pdf_dir + "/b.pdf"}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString excel = QStringLiteral("Excel files (*.xlsx *.xls)"), pdf = QStringLiteral("PDF (*.pdf)");
    // Opens with the filter, notes where the dialog started and picks `pick`.
    const auto open = [&](const QString& filter, const QString& pick) {
        QString started;
        on_next_modal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            started = QDir(d->directory()).absolutePath();
            if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
                d->setViewMode(QFileDialog::Detail);
                d->resize(900, 500);
                QTest::qWait(300);
                d->grab().save(QString::fromLocal8Bit(dir) + "/file_dialog.png");
            }
            // Typed, as a person does: selectFile() of a file in the folder being listed waits for
            // the listing and selects nothing until then.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pick);
            static_cast<QDialog*>(d)->accept();
        });
        const auto chosen = qt.open_file(nullptr, QStringLiteral("Apri"), filter);
        EXPECT_EQ(chosen.value_or(QString()), pick);
        return started;
    };
    EXPECT_NE(open(excel, excel_dir + "/a.xlsx"), QDir::currentPath());  // never the working folder
    open(pdf, pdf_dir + "/b.pdf");
    EXPECT_EQ(open(excel, excel_dir + "/a.xlsx"), excel_dir);
    EXPECT_EQ(open(pdf, pdf_dir + "/b.pdf"), pdf_dir);
    // Saving is a kind of its own; before its first use it starts in the last folder of any kind.
    EXPECT_EQ(start_folder(file_dialog_kind(true, excel)), pdf_dir);
    EXPECT_EQ(file_dialog_kind(false, excel), "open xlsx xls");
    EXPECT_EQ(file_dialog_kind(true, QStringLiteral("Immagine PNG (*.png);;Documento PDF (*.pdf)")), "save png pdf");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// With nothing able to open a PDF, xdg-open ends at once with an error; with a program that opens
// it, xdg-open keeps running. The seam reports the first and takes the second as success.
TEST(DesktopSeam, ReportsWhenNothingCanOpenAFile) {
    QTemporaryDir bin;
    const QString pdf = bin.path() + "/scheda.pdf";
    QFile(pdf).open(QIODevice::WriteOnly);
    const QByteArray path = qgetenv("PATH");
    const auto fake_opener = [&](const QByteArray& body) {
        QFile f(bin.path() + "/xdg-open");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    auto previous = set_desktop(nullptr);  // the system's desktop

    fake_opener("exit 3");
    EXPECT_FALSE(desktop().open_file(pdf).isEmpty());
    EXPECT_FALSE(desktop().open_url(QUrl::fromLocalFile(pdf).toString()).isEmpty());
    fake_opener("sleep 3");
    EXPECT_EQ(desktop().open_file(pdf), "");
    fake_opener("exit 0");
    EXPECT_EQ(desktop().open_url(QStringLiteral("https://www.ema.europa.eu/")), "");

    set_desktop(std::move(previous));
    qputenv("PATH", path);
}
#endif
