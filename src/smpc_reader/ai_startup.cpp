/*
 * Decides once per process whether the AI client can work, and reports why when it cannot.
 * probe_ai_client checks the address and, for https, that a TLS library is loaded.
 * initialise_ai_client adds the failure log and a console line. ai_startup keeps the outcome of
 * its first call.
 */
#include "smpc_reader/ai_startup.h"

#include <QDir>
#include <QSslSocket>
#include <QUrl>

#include <exception>

#include "data/atomic_file.h"
#include "common/console.h"

namespace corvane::smpc {

AiStartup probe_ai_client(const AiSettings& settings) {
    QString problem = base_url_problem(settings.base_url);
    const bool https = QUrl(settings.base_url).scheme().toLower() == QLatin1String("https");
    // Parsed as (https && problem.isEmpty()) ? ... : false, so the TLS library is queried only for
    // an https address that passed the address check.
    const bool tls = https && problem.isEmpty() ? QSslSocket::supportsSsl() : false;
    if (problem.isEmpty() && https && !tls)
        problem = QStringLiteral("supporto TLS non disponibile: il client AI non può usare una connessione https");
    if (problem.isEmpty()) return {};
    QStringList trace{
        QStringLiteral("componente: %1, Qt %2").arg(kAiClientComponent, QString::fromLatin1(qVersion())),
        QStringLiteral("indirizzo del servizio: %1").arg(printable_url(settings.base_url)),
    };
    if (https) {
        const QString backend = QSslSocket::activeBackend();
        trace << QStringLiteral("TLS: %1 (%2)")
                     .arg(backend.isEmpty() ? QStringLiteral("nessun backend") : backend,
                          QSslSocket::sslLibraryBuildVersionString());
    }
    return {false, problem + "\n" + trace.join('\n')};
}

AiStartup initialise_ai_client(const AiSettings& settings, const QString& log_folder) {
    AiStartup s = probe_ai_client(settings);
    if (s.available) return s;
    try {
        write_file_atomically(QDir(log_folder).filePath(kAiFailureLog).toStdString(), s.error.toStdString());
    } catch (const std::exception& e) {
        console_line(std::string("DEBUG AI: ") + kAiFailureLog + " non scritto: " + e.what());
    }
    console_line(std::string("DEBUG AI: Fallimento import ") + kAiClientComponent + ": " + s.error.toStdString());
    return s;
}

const AiStartup& ai_startup() {
    // A function-local static is initialised on the first call and only once, even with several
    // threads, so the working folder at that moment fixes where the log goes.
    static const AiStartup s = initialise_ai_client(ai_settings_from_environment(), QDir::currentPath());
    return s;
}

}  // namespace corvane::smpc
