/*
 * Builds the backend's latest-firmware address and a module's update address, and screens a
 * module-reported version before it is put in a header. latestUrl normalizes the server address
 * and refuses anything but https or loopback http; versionHeader falls back to "HM9_0" whenever
 * isHeaderSafeVersion rejects the text.
 */
#include "firmware/FirmwareEndpoint.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRegularExpression>

#include "link/LocalAddress.h"

namespace FirmwareEndpoint {

namespace {

// Text that QHostAddress cannot parse is null, so a host name other than "localhost" never counts
// as loopback.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

std::optional<QUrl> latestUrl(const QString& serverUrl) {
    QUrl url(serverUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/firmware/latest"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<QUrl> moduleUpdateUrl(const QString& address) {
    return localAddressUrl(QStringLiteral("http"), address, QStringLiteral("/update"));
}

bool isHeaderSafeVersion(const QString& version) {
    static const QRegularExpression kVersion(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z.+_-]{1,32}")));
    return kVersion.match(version).hasMatch();
}

QString versionHeader(const std::optional<QString>& firmwareVersion) {
    if (firmwareVersion && isHeaderSafeVersion(*firmwareVersion))
        return QStringLiteral("HM9_") + *firmwareVersion;
    return QStringLiteral("HM9_0");
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace FirmwareEndpoint
