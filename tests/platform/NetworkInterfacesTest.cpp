// Which address of this computer the devices page shows.
#include <gtest/gtest.h>

#include "platform/NetworkInterfaces.h"

namespace {

// Builds a NetInterfaceInfo from its fields in order: name, readable name, up flag, loopback flag
// and IPv4 list; the list is moved in, so each call owns its own addresses.
NetInterfaceInfo nic(const char* name, const char* human, bool up, bool loopback, QStringList ipv4) {
    return {QLatin1String(name), QLatin1String(human), up, loopback, std::move(ipv4)};
}

// The cases expect loopback interfaces and loopback addresses to be skipped, and interfaces that
// are down or have no IPv4 address to be passed over. A wireless interface, known by its name or
// its readable name, wins over a wired one listed before it; otherwise the first usable interface
// is taken, and its first address is used.
TEST(NetworkInterfaces, PicksTheWirelessInterfaceElseTheFirstUsableOne) {
    struct Case {
        const char* what;
        std::vector<NetInterfaceInfo> list;
        std::optional<QString> pick;
    };
    const auto lo = nic("lo", "lo", true, true, {"127.0.0.1"});
    const auto eth = nic("enp3s0", "enp3s0", true, false, {"10.0.0.4"});
    const std::vector<Case> cases{
        {"nothing", {}, std::nullopt},
        {"loopback only", {lo}, std::nullopt},
        {"wired only", {lo, eth}, QStringLiteral("10.0.0.4")},
        {"linux wireless prefix",
         {lo, eth, nic("wlp2s0", "wlp2s0", true, false, {"192.168.1.7"})},
         QStringLiteral("192.168.1.7")},
        {"readable name",
         {eth, nic("{GUID}", "Wi-Fi", true, false, {"192.168.1.8"})},
         QStringLiteral("192.168.1.8")},
        {"mac wireless",
         {eth, nic("en0", "en0", true, false, {"192.168.1.9"})},
         QStringLiteral("192.168.1.9")},
        {"wireless but down",
         {eth, nic("wlan0", "wlan0", false, false, {"192.168.1.10"})},
         QStringLiteral("10.0.0.4")},
        {"wireless without IPv4", {eth, nic("wlan0", "wlan0", true, false, {})}, QStringLiteral("10.0.0.4")},
        {"loopback address on a normal interface",
         {nic("dummy", "dummy", true, false, {"127.0.0.2"})},
         std::nullopt},
        {"first address of the interface",
         {nic("wlan0", "wlan0", true, false, {"192.168.1.11", "192.168.1.12"})},
         QStringLiteral("192.168.1.11")},
    };
    // The case label is streamed into the failure message, so a broken case names itself.
    for (const Case& c : cases) EXPECT_EQ(NetworkInterfaceLister::pickLocalIpv4(c.list), c.pick) << c.what;
}

}  // namespace
