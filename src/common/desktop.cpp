#include "common/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace corvane {

namespace {

class SystemDesktop : public Desktop {
public:
    QString open_file(const QString& path) override {
        if (!QFileInfo::exists(path)) return QStringLiteral("file non trovato: ") + path;
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
            return QStringLiteral("nessuna applicazione disponibile per aprire ") + path;
        return {};
    }
    QString open_url(const QString& url) override {
        if (!QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)))
            return QStringLiteral("nessun browser disponibile per ") + url;
        return {};
    }
    QString start_detached(const QString& program, const QStringList& arguments) override {
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments);
        if (!p.startDetached()) return p.errorString();
        return {};
    }
};

std::unique_ptr<Desktop>& slot() {
    static std::unique_ptr<Desktop> d;
    return d;
}

}  // namespace

Desktop& desktop() {
    if (!slot()) slot() = std::make_unique<SystemDesktop>();
    return *slot();
}

std::unique_ptr<Desktop> set_desktop(std::unique_ptr<Desktop> d) {
    auto old = std::move(slot());
    slot() = std::move(d);
    return old;
}

}  // namespace corvane
