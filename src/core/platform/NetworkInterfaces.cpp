/*
 * Reads the computer's network interfaces and picks one IPv4 address to show as its address on the
 * local network. interfaces turns each QNetworkInterface into a NetInterfaceInfo carrying only its
 * IPv4 addresses. pickLocalIpv4 works on such a list alone, so a lister registered in the Registry
 * can supply other data. localIpv4 joins the two and turns any exception into no address.
 */
#include "platform/NetworkInterfaces.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "registry/Registry.h"
#include "utils/LogA.h"

namespace {

// A guess from the name alone: "wlp2s0" matches by its "wl" prefix, and "Wi-Fi 2" matches because
// it contains "Wi-Fi".
bool looksWireless(const QString& name) {
    return name.contains(QStringLiteral("wlan")) || name.contains(QStringLiteral("Wi-Fi")) ||
           name.contains(QStringLiteral("en0")) || name.startsWith(QStringLiteral("wl"));
}

QStringList usableAddresses(const NetInterfaceInfo& i) {
    QStringList out;
    for (const QString& a : i.ipv4) {
        const QHostAddress address(a);
        // Text that does not parse as IPv4 is skipped, and so is any loopback address, whatever
        // flags the interface itself reports.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) out.append(a);
    }
    return out;
}

}  // namespace

std::vector<NetInterfaceInfo> NetworkInterfaceLister::interfaces() const {
    std::vector<NetInterfaceInfo> out;
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        NetInterfaceInfo info;
        info.name = ni.name();
        info.humanName = ni.humanReadableName();
        info.up = ni.flags().testFlag(QNetworkInterface::IsUp);
        info.loopback = ni.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& e : ni.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) info.ipv4.append(e.ip().toString());
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<QString> NetworkInterfaceLister::pickLocalIpv4(
    const std::vector<NetInterfaceInfo>& interfaces) {
    std::optional<QString> first;
    for (const NetInterfaceInfo& i : interfaces) {
        if (!i.up || i.loopback) continue;
        const QStringList addresses = usableAddresses(i);
        if (addresses.isEmpty()) continue;
        // The first interface that looks wireless wins at once. Otherwise the first usable
        // interface seen is kept as the fallback.
        if (looksWireless(i.name) || looksWireless(i.humanName)) return addresses.first();
        if (!first) first = addresses.first();
    }
    return first;
}

std::optional<QString> NetworkInterfaceLister::localIpv4() {
    try {
        // A registered lister takes precedence over the system's list.
        if (const auto* lister = Registry::I().tryGet<NetworkInterfaceLister>())
            return pickLocalIpv4(lister->interfaces());
        return pickLocalIpv4(NetworkInterfaceLister().interfaces());
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Devices] network interfaces not readable"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
