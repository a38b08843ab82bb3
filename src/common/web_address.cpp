/*
 * Accepts only strictly parsed URLs whose scheme is http or https, in any letter case, and whose
 * host is non-empty.
 */
#include "common/web_address.h"

#include <QUrl>

namespace corvane {

bool is_web_address(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

}  // namespace corvane
