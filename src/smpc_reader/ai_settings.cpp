/*
 * Picks the AI service address and judges whether it may carry the key. The environment variable
 * wins over the stored setting, and either is taken as found once trimmed. base_url_problem
 * accepts https anywhere and http only to a loopback host, and printable_url trims addresses
 * before they appear in messages.
 */
#include "smpc_reader/ai_settings.h"

#include <QHostAddress>
#include <QSettings>
#include <QUrl>

namespace corvane::smpc {

AiSettings ai_settings_from_environment() {
    AiSettings s;
    const QString from_env = qEnvironmentVariable(kGeminiBaseUrlVariable).trimmed();
    if (!from_env.isEmpty()) {
        s.base_url = from_env;
        return s;
    }
    QSettings settings(QStringLiteral("Corvane"), QStringLiteral("Corvane"));
    const QString stored = settings.value(kGeminiBaseUrlSetting).toString().trimmed();
    // A missing or blank stored value keeps the default address.
    if (!stored.isEmpty()) s.base_url = stored;
    return s;
}

QString base_url_problem(const QString& base_url) {
    const QUrl url(base_url, QUrl::StrictMode);
    if (base_url.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("indirizzo del servizio AI non valido: %1").arg(printable_url(base_url));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return {};
    if (scheme == QLatin1String("http")) {
        const QString host = url.host().toLower();
        // A host name other than localhost is not an IP address, so QHostAddress is null and
        // isLoopback is false; IPv6 hosts come without brackets, so ::1 parses.
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()) return {};
        return QStringLiteral("l'indirizzo del servizio AI deve usare https (http solo verso questo computer): %1")
            .arg(printable_url(base_url));
    }
    return QStringLiteral("schema non supportato nell'indirizzo del servizio AI: %1").arg(printable_url(base_url));
}

QString printable_url(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace corvane::smpc
