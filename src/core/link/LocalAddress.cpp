#include "link/LocalAddress.h"

#include "link/LocalRouteTable.h"

namespace {

struct HostPort {
    QString host;
    int port = -1;
};

std::optional<HostPort> split(const QString& address) {
    const QString a = address.trimmed();
    const auto colon = a.indexOf(QLatin1Char(':'));
    HostPort hp{colon < 0 ? a : a.left(colon)};
    if (colon >= 0) {
        bool ok = false;
        const QString portText = a.mid(colon + 1);
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535 || portText.startsWith(QLatin1Char('+'))) return std::nullopt;
        hp.port = port;
    }
    if (!Ipv4Subnet::_tryParseIpv4(hp.host)) return std::nullopt;
    return hp;
}

}  // namespace

bool isValidLocalAddress(const QString& address) { return split(address).has_value(); }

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
