#pragma once
// Helpers of the data-preparation window tests: small workbooks and window pictures.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/theme.h"
#include "support/make_xlsx.h"

namespace corvane::test {

inline std::string workbook(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    const std::string path = temp_dir() + "/" + name;
    write_test_xlsx(path, rows);
    return path;
}

inline QPushButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Saves a picture of the widget when CORVANE_SCREENSHOT_DIR names a folder.
inline void screenshot(QWidget& w, const char* name) {
    const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (!dir) return;
    apply_dark_theme(*qobject_cast<QApplication*>(QApplication::instance()));
    w.show();
    QApplication::processEvents();
    QTest::qWait(100);
    w.grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(name));
}

}  // namespace corvane::test
