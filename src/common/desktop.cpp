#include "common/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace corvane {

namespace {

// How long xdg-open is given to say that nothing can open the address; a program that opened it
// keeps xdg-open waiting, so a run still going by then is taken as success.
constexpr int kOpenerVerdictMs = 1500;

// Hands the address to the desktop's opener. On Linux that is xdg-open, which reports success
// even when started detached with nothing able to open the file, as Qt does it: run it here and
// read its exit status instead (the window keeps painting meanwhile).
bool open_with_desktop(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(opener);
        process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted(kOpenerVerdictMs)) {
            delete process;
            return false;
        }
        QEventLoop wait;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
        timer.start(kOpenerVerdictMs);
        if (process->state() != QProcess::NotRunning) wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (process->state() != QProcess::NotRunning) {
            // The program it started holds it: let it run, and tidy up when it ends.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            return true;
        }
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
#endif
    return QDesktopServices::openUrl(url);
}

class SystemDesktop : public Desktop {
public:
    QString open_file(const QString& path) override {
        if (!QFileInfo::exists(path)) return QStringLiteral("file non trovato: ") + path;
        if (!open_with_desktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
            return QStringLiteral("nessuna applicazione disponibile per aprire ") + path;
        return {};
    }
    QString open_url(const QString& url) override {
        if (!open_with_desktop(QUrl(url, QUrl::StrictMode)))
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
