#include "common/italian_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvane {

bool install_italian_qt_texts(QCoreApplication& app) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Widgets format as Italian writes: month names in the file dialog, "28,00" in a number field.
    // Our own texts are built without the locale and stay as written.
    QLocale::setDefault(italian);
    auto* translator = new QTranslator(&app);
    if (!translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace corvane
