/*
 * Checks the network-field validators by their results: parsing dotted IPv4 addresses, unicast
 * addresses and subnet edges, /24 subnets and the .1 default gateway, and optional address and
 * gateway fields. It also covers Wi-Fi name and password limits and signal readings turned into
 * percentages. The field validators return std::nullopt when a field is accepted, and the error
 * text to show otherwise.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

#include "utils/NetworkValidators.h"

namespace {

using NetworkValidators::defaultGatewayFor;
using NetworkValidators::gatewayIpv4Host;
using NetworkValidators::isSameSubnet24;
using NetworkValidators::optionalIpv4Host;
using NetworkValidators::parseIpv4Host;
using NetworkValidators::sanitizeWifiText;
using NetworkValidators::wifiPassword;
using NetworkValidators::wifiSsid;

TEST(NetworkValidators, ParsesHostAddressesByTheRules) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A host here is a single-subnet host: octet text must be plain digits with no spaces or
    // signs, each octet 0 to 255, the first from 1 to 223, and the last neither 0 nor 255.
    const Case cases[] = {
        {"192.168.1.40", true},
        {"10.0.0.1", true},
        {"223.1.1.1", true},
        {"192.168.01.7", true},
        {"192.168.1.0", false},
        {"192.168.1.255", false},
        {"0.1.2.3", false},
        {"224.0.0.1", false},
        {"192.168.1", false},
        {"1.2.3.4.5", false},
        {"1.2.3.1000", false},
        {"1.2.3.256", false},
        {"192.168.1. 4", false},
        {" 192.168.1.4", false},
        {"1..3.4", false},
        {"a.b.c.d", false},
        {"", false},
        {"1.2.3.-4", false},
        // Persian and Arabic-Indic digits read as their ASCII digits.
        {"١.2.3.4", true},
        {"۱۹۲.۱۶۸.۱.۴۰", true},
        {"۱۹۲.۱۶۸.۱.۲۵۵", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseIpv4Host(QString::fromUtf8(c.text)).has_value(), c.ok) << c.text;
    // Non-ASCII digits are read, yet the gateway is written in ASCII with its last octet set to 1.
    EXPECT_EQ(defaultGatewayFor(QStringLiteral("۱۹۲.۱۶۸.۱.۴۰")), QStringLiteral("192.168.1.1"));
    // A leading zero is read as decimal, so "01" becomes octet 1.
    const auto octets = parseIpv4Host(QStringLiteral("192.168.01.7"));
    ASSERT_TRUE(octets);
    EXPECT_EQ((*octets)[2], 1);
    EXPECT_EQ((*octets)[3], 7);
}

// A module's address is any unicast host: .0 and .255 are hosts in networks wider than /24, and
// only a known subnet tells its network and broadcast addresses.
TEST(NetworkValidators, UnicastHostsAndKnownSubnetEdges) {
    // Unlike parseIpv4Host, a last octet of 0 or 255 is accepted here.
    for (const char* ok : {"10.1.0.0", "172.16.4.255", "192.168.1.0", "192.168.1.255", "1.0.0.0"})
        EXPECT_TRUE(NetworkValidators::parseIpv4Unicast(QString::fromLatin1(ok))) << ok;
    // Zero-first, multicast and the all-ones broadcast addresses are refused, as are malformed
    // texts.
    for (const char* bad : {"0.1.2.3", "224.0.0.1", "255.255.255.255", "192.168.1", "1.2.3.256"})
        EXPECT_FALSE(NetworkValidators::parseIpv4Unicast(QString::fromLatin1(bad))) << bad;

    // `network` is any address inside the subnet; `edge` says whether `address` is that subnet's
    // network or broadcast address.
    struct Case {
        std::array<int, 4> address;
        std::array<int, 4> network;
        int prefix;
        bool edge;
    };
    const Case cases[] = {
        {{192, 168, 1, 0}, {192, 168, 1, 40}, 24, true},    // network of a /24
        {{192, 168, 1, 255}, {192, 168, 1, 40}, 24, true},  // broadcast of a /24
        {{10, 1, 0, 255}, {10, 1, 7, 7}, 16, false},        // a host of a /16
        {{10, 1, 0, 0}, {10, 1, 7, 7}, 16, true},
        {{10, 1, 255, 255}, {10, 1, 7, 7}, 16, true},
        {{192, 168, 3, 0}, {192, 168, 2, 9}, 23, false},  // the middle of a /23
        {{192, 168, 2, 0}, {192, 168, 3, 9}, 23, true},
        {{192, 168, 9, 0}, {192, 168, 1, 40}, 24, false},  // another subnet says nothing
        {{192, 168, 1, 0}, {192, 168, 1, 1}, 31, false},   // a /31 has neither
        {{192, 168, 1, 0}, {192, 168, 1, 1}, 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkValidators::isSubnetEdge(c.address, c.network, c.prefix), c.edge)
            << c.address[0] << "." << c.address[1] << "." << c.address[2] << "." << c.address[3] << "/"
            << c.prefix;
}

TEST(NetworkValidators, SubnetAndDefaultGateway) {
    EXPECT_TRUE(isSameSubnet24(QStringLiteral("192.168.1.40"), QStringLiteral("192.168.1.1")));
    EXPECT_FALSE(isSameSubnet24(QStringLiteral("192.168.1.40"), QStringLiteral("192.168.2.1")));
    // A .255 gateway counts as not in the subnet, even though its first three octets match.
    EXPECT_FALSE(isSameSubnet24(QStringLiteral("192.168.1.40"), QStringLiteral("192.168.1.255")));
    EXPECT_EQ(defaultGatewayFor(QStringLiteral("10.20.30.40")), QStringLiteral("10.20.30.1"));
}

TEST(NetworkValidators, OptionalAndGatewayFields) {
    EXPECT_EQ(optionalIpv4Host(std::nullopt), std::nullopt);
    // An absent or blank field is no error, because the field is optional.
    EXPECT_EQ(optionalIpv4Host(QStringLiteral("   ")), std::nullopt);
    // Surrounding spaces are allowed here, although parseIpv4Host refuses them.
    EXPECT_EQ(optionalIpv4Host(QStringLiteral(" 192.168.1.4 ")), std::nullopt);
    EXPECT_EQ(optionalIpv4Host(QStringLiteral("192.168.1.0")), QStringLiteral("Invalid IP address"));
    // The second argument replaces the default "Invalid IP address" text.
    EXPECT_EQ(optionalIpv4Host(QStringLiteral("x"), QStringLiteral("Bad")), QStringLiteral("Bad"));

    const QString noStatic = QStringLiteral("Set a static address first");
    struct Case {
        std::optional<QString> gateway;
        std::optional<QString> staticIp;
        std::optional<QString> error;
    };
    // A blank gateway needs no static address. A filled gateway needs a static address, lies in
    // its /24, and must itself parse.
    const Case cases[] = {
        {QStringLiteral("192.168.1.1"), QStringLiteral("192.168.1.40"), std::nullopt},
        {QStringLiteral("192.168.2.1"), QStringLiteral("192.168.1.40"),
         QStringLiteral("Gateway must be in the same subnet")},
        {QStringLiteral("192.168.1.1"), std::nullopt, noStatic},
        {QStringLiteral("192.168.1.1"), QStringLiteral("  "), noStatic},
        {QStringLiteral("192.168.1.300"), QStringLiteral("192.168.1.40"),
         QStringLiteral("Invalid IP address")},
        {QStringLiteral(" "), QStringLiteral("192.168.1.40"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gatewayIpv4Host(c.gateway, noStatic, c.staticIp), c.error)
            << c.gateway.value_or("none").toStdString();
}

TEST(NetworkValidators, WifiNameAndPassword) {
    EXPECT_EQ(sanitizeWifiText(std::nullopt), QString());
    // Every whitespace and control character is removed, including the inner tab and DEL, giving
    // "mynet".
    EXPECT_EQ(sanitizeWifiText(QStringLiteral(" my\tnet\x7f \n")), QStringLiteral("mynet"));
    const QString empty = QStringLiteral("Required");
    // 31 characters is the longest name accepted; 32 gets the length error.
    EXPECT_EQ(wifiSsid(QString(31, QLatin1Char('a')), empty), std::nullopt);
    EXPECT_EQ(wifiSsid(QString(32, QLatin1Char('a')), empty), QStringLiteral("Maximum 31 characters"));
    // Text that is empty after the control characters go counts as empty and gets the caller's
    // message.
    EXPECT_EQ(wifiSsid(QStringLiteral("\x01\x02\t"), empty), empty);
    // A character outside the basic plane counts as two UTF-16 units.
    EXPECT_EQ(wifiSsid(QString(30, QLatin1Char('a')) + QString::fromUtf8("😀"), empty),
              QStringLiteral("Maximum 31 characters"));

    const QString shortText = QStringLiteral("At least 8");
    // An empty password is accepted when no empty-field message is given.
    EXPECT_EQ(wifiPassword(QString(), true, shortText, std::nullopt), std::nullopt);
    EXPECT_EQ(wifiPassword(QString(), true, shortText, empty), empty);
    // The boolean turns the eight-character minimum on; with it off, seven characters pass.
    EXPECT_EQ(wifiPassword(QStringLiteral("1234567"), true, shortText, empty), shortText);
    EXPECT_EQ(wifiPassword(QStringLiteral("1234567"), false, shortText, empty), std::nullopt);
    EXPECT_EQ(wifiPassword(QStringLiteral("12345678"), true, shortText, empty), std::nullopt);
    EXPECT_EQ(wifiPassword(QString(32, QLatin1Char('p')), true, shortText, empty),
              QStringLiteral("Maximum 31 characters"));
}

TEST(SignalQuality, Percentages) {
    // csq 15 and above is full and 0 and below is none. Values between scale linearly and round: 1
    // * 100 / 15 = 6.67 gives 7, and 10 gives 66.67, which becomes 67.
    const std::pair<int, int> cellular[] = {{-5, 0},   {0, 0},    {1, 7},   {10, 67},
                                            {15, 100}, {31, 100}, {99, 100}};
    for (auto [csq, pct] : cellular) EXPECT_EQ(cellularPercent(csq), pct) << csq;
    // -30 dBm and above is 100 and -90 and below is 0, linear over those 60 dB: -45 gives 45 / 60
    // = 75, and -81 gives 9 / 60 = 15.
    const std::pair<int, int> wifi[] = {{0, 0},    {-1, 100}, {-30, 100}, {-45, 75}, {-60, 50},
                                        {-75, 25}, {-90, 0},  {-120, 0},  {-81, 15}, {20, 100}};
    for (auto [rssi, pct] : wifi) EXPECT_EQ(wifiPercent(rssi), pct) << rssi;
    // Halves round away from zero: -87 gives 5.
    EXPECT_EQ(wifiPercent(-87), 5);
    // Readings past any real signal are clamped before the arithmetic, never wrapped.
    const std::pair<int64_t, int> extreme[] = {{INT_MAX, 100},   {INT_MAX - 10, 100}, {INT_MIN, 0},
                                               {INT64_MAX, 100}, {INT64_MIN, 0},      {4294967246, 100}};
    // These inputs are 64-bit, so readings far outside an int are clamped as well.
    for (auto [rssi, pct] : extreme) EXPECT_EQ(wifiPercent(rssi), pct) << rssi;
}

}  // namespace
