/*
 * Parses and checks module local addresses. split trims the text, turns non-ASCII digits into
 * ASCII, cuts an optional port at the first colon, and passes the host through
 * NetworkValidators::normalizedIpv4. Every public function goes through split, so validity, the
 * written form, the subnet check and the URL all come from the same parsed host and port.
 */
#include "link/LocalAddress.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

#include "utils/NetworkValidators.h"

namespace {

struct HostPort {
    QString host;
    // -1 means no port was given; parsePort never yields 0, so port > 0 tells that a port was
    // given.
    int port = -1;
};

// 1 to 65535 written with 1 to 5 decimal digits (no sign, no spaces).
std::optional<int> parsePort(QStringView text) {
    // At most five digits keeps the value below 100000, so the int cannot overflow before the
    // range check. "00080" passes as 80.
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        port = port * 10 + (c.unicode() - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// Digits of any kind become ASCII first, in the host and the port alike, and the host is used as the
// check read it (decimal octets without leading zeros: "010" is 10, never an octal 8): the parts
// checked are the parts used.
std::optional<HostPort> split(const QString& address) {
    const QString a = NetworkValidators::asciiAddressDigits(address.trimmed());
    const auto colon = a.indexOf(QLatin1Char(':'));
    HostPort hp{colon < 0 ? a : a.left(colon)};
    if (colon >= 0) {
        const auto port = parsePort(QStringView(a).mid(colon + 1));
        if (!port) return std::nullopt;
        hp.port = *port;
    }
    const auto host = NetworkValidators::normalizedIpv4(hp.host);
    if (!host) return std::nullopt;
    hp.host = *host;
    return hp;
}

}  // namespace

bool isValidLocalAddress(const QString& address) { return split(address).has_value(); }

bool isKnownSubnetEdge(const QString& address) {
    const auto hp = split(address);
    if (!hp) return false;
    // The normalized host must also pass the unicast check; a host refused there is never reported
    // as an edge.
    const auto host = NetworkValidators::parseIpv4Unicast(hp->host);
    if (!host) return false;
    const auto octetsOf = [](const QHostAddress& a) {
        const quint32 v = a.toIPv4Address();
        return std::array<int, 4>{static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff),
                                  static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
    };
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            // Entries with no known prefix length (-1) are skipped, since their subnet cannot be
            // told.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() < 0) continue;
            if (NetworkValidators::isSubnetEdge(*host, octetsOf(entry.ip()), entry.prefixLength()))
                return true;
        }
    }
    return false;
}

std::optional<QString> checkedLocalAddress(const QString& address) {
    const auto hp = split(address);
    if (!hp) return std::nullopt;
    return hp->port > 0 ? hp->host + QLatin1Char(':') + QString::number(hp->port) : hp->host;
}

std::optional<TypedLocalAddress> readTypedLocalAddress(const QString& typed) {
    if (typed.trimmed().isEmpty()) return std::nullopt;
    if (const auto address = checkedLocalAddress(typed)) return TypedLocalAddress{*address, {}};
    // A non-blank text that is not an address gives an empty address plus the refusal text, so
    // callers tell blank input from invalid input by the optional.
    return TypedLocalAddress{{}, NetworkValidators::invalidAddressText()};
}

std::optional<QUrl> localAddressUrl(const QString& scheme, const QString& address, const QString& path) {
    const auto hp = split(address);
    if (!hp) return std::nullopt;
    QUrl url;
    url.setScheme(scheme);
    url.setHost(hp->host);
    // The port is set only when one was written; otherwise the URL keeps the scheme's default.
    if (hp->port > 0) url.setPort(hp->port);
    url.setPath(path);
    return url;
}
