/*
 * Keeps the last-used folder for each dialog kind, plus one shared kAny entry, in a user-scope INI
 * file. start_folder reads them and remember_folder writes both entries after each accepted
 * choice.
 */
#include "common/recent_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace corvane {

namespace {
// Each call builds a fresh QSettings object; the values written through it are saved when it goes
// out of scope.
QSettings store() { return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("cartelle")); }
const QString kAny = QStringLiteral("ultima");
bool usable(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }
}  // namespace

QString file_dialog_kind(bool save, const QString& filter) {
    QStringList words{save ? QStringLiteral("save") : QStringLiteral("open")};
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    // Each *.ext pattern in the filter adds its extension once, lower-cased, in first-seen order.
    // For example, "Images (*.PNG *.png *.jpg)" saved gives "save png jpg".
    for (auto it = pattern.globalMatch(filter); it.hasNext();) {
        const QString ext = it.next().captured(1).toLower();
        if (!words.contains(ext)) words << ext;
    }
    return words.join(QLatin1Char(' '));
}

QString start_folder(const QString& kind) {
    QSettings s = store();
    // Spaces become underscores so that the kind forms one key: "open xlsx xls" reads
    // cartelle/open_xlsx_xls, then the shared entry.
    for (const QString& key : {QStringLiteral("cartelle/") + QString(kind).replace(QLatin1Char(' '), QLatin1Char('_')),
                               QStringLiteral("cartelle/") + kAny}) {
        const QString folder = s.value(key).toString();
        if (usable(folder)) return folder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return usable(documents) ? documents : QDir::homePath();
}

void remember_folder(const QString& kind, const QString& chosen_file) {
    const QString folder = QFileInfo(chosen_file).absolutePath();
    // A path whose folder is not an existing directory is not remembered.
    if (!usable(folder)) return;
    QSettings s = store();
    s.setValue(QStringLiteral("cartelle/") + QString(kind).replace(QLatin1Char(' '), QLatin1Char('_')), folder);
    s.setValue(QStringLiteral("cartelle/") + kAny, folder);
}

}  // namespace corvane
