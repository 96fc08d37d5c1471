#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One network interface of this computer as the address line of the devices page needs it.
struct NetInterfaceInfo {
    QString name;       // system name ("wlp2s0", "en0")
    QString humanName;  // readable name ("Wi-Fi")
    bool up = false;
    bool loopback = false;
    QStringList ipv4;  // IPv4 addresses, in the order the system reports them
};

// Lists the computer's network interfaces. The base class asks the system (QNetworkInterface);
// tests register a subclass under this type with interfaces of their own.
class NetworkInterfaceLister {
public:
    virtual ~NetworkInterfaceLister() = default;
    virtual std::vector<NetInterfaceInfo> interfaces() const;

    // This computer's address on the local network: among the interfaces that are up, not loopback
    // and carry an IPv4 address, the first whose name or readable name looks wireless ("wlan",
    // "Wi-Fi", "en0", or a name beginning with "wl"), else the first of them; its first address.
    // Never a loopback address; none when nothing qualifies.
    static std::optional<QString> pickLocalIpv4(const std::vector<NetInterfaceInfo>& interfaces);
    // The registered lister's pick, or the system's when none is registered; none on any failure.
    static std::optional<QString> localIpv4();
};
