/*
 * Builds and checks backend addresses. isSecureOrLoopback accepts https, or http only to
 * "localhost" or a loopback IP. backendEndpoint parses the base strictly, refuses user info,
 * query, fragment or an insecure scheme, then appends the path. backendSocketUrl reuses that check
 * and turns https into wss, http into ws.
 */
#include "api/BackendAddress.h"

#include <QHostAddress>

#include "utils/Errors.h"

bool isSecureOrLoopback(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host() == QLatin1String("localhost")) return true;
    const QHostAddress host(url.host());
    // A host name other than "localhost" parses as a null address, so it is refused.
    return !host.isNull() && host.isLoopback();
}

QUrl backendEndpoint(const QString& base, const QString& path) {
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.userInfo().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty() ||
        !isSecureOrLoopback(url))
        throw StateError("Backend address must use https");
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

QUrl backendSocketUrl(const QString& base, const QString& path, const QString& encodedQuery) {
    QUrl url = backendEndpoint(base, path);
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setQuery(encodedQuery, QUrl::StrictMode);
    return url;
}
