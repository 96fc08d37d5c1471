#include "link/LocalAddress.h"

#include "utils/NetworkValidators.h"

namespace {

struct HostPort {
    QString host;
    int port = -1;
};

// 1 to 65535 written with 1 to 5 decimal digits (no sign, no spaces).
std::optional<int> parsePort(QStringView text) {
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        port = port * 10 + (c.unicode() - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::optional<HostPort> split(const QString& address) {
    const QString a = address.trimmed();
    const auto colon = a.indexOf(QLatin1Char(':'));
    HostPort hp{colon < 0 ? a : a.left(colon)};
    if (colon >= 0) {
        const auto port = parsePort(QStringView(a).mid(colon + 1));
        if (!port) return std::nullopt;
        hp.port = *port;
    }
    if (!NetworkValidators::parseIpv4Host(hp.host)) return std::nullopt;
    return hp;
}

}  // namespace

bool isValidLocalAddress(const QString& address) { return split(address).has_value(); }

std::optional<QString> checkedLocalAddress(const QString& address) {
    const auto hp = split(address);
    if (!hp) return std::nullopt;
    return hp->port > 0 ? hp->host + QLatin1Char(':') + QString::number(hp->port) : hp->host;
}

std::optional<QUrl> localAddressUrl(const QString& scheme, const QString& address, const QString& path) {
    const auto hp = split(address);
    if (!hp) return std::nullopt;
    QUrl url;
    url.setScheme(scheme);
    url.setHost(hp->host);
    if (hp->port > 0) url.setPort(hp->port);
    url.setPath(path);
    return url;
}
