#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Checks of a module's network fields as the user types them, with their texts in the language in
// use. Digits of addresses may be ASCII, Persian (U+06F0..U+06F9) or Arabic-Indic (U+0660..U+0669):
// they are made ASCII before any check, and what passes is used in its ASCII form.
namespace NetworkValidators {

// The text with every Persian and Arabic-Indic digit replaced by its ASCII digit; nothing else changes.
QString asciiAddressDigits(const QString& text);
// The text that refuses an address that does not read as one ("Invalid IP address", in every
// language as the translations give it).
QString invalidAddressText();

// The four octets of a unicast address a module may have (not trimmed): four parts of 1-3 decimal
// digits (ASCII, Persian or Arabic-Indic), each 0..255, the first 1..223. A last part of 0 or 255 is a
// host in a network wider than /24; only where the subnet is known does isSubnetEdge refuse it.
std::optional<std::array<int, 4>> parseIpv4Unicast(const QString& text);
// The octets as an address is written and used: plain decimal, no leading zeros ("192.168.1.10").
QString ipv4Text(const std::array<int, 4>& octets);
// A typed or stored address in the form it is used in: the octets parseIpv4Unicast reads, written by
// ipv4Text ("192.168.001.010" -> "192.168.1.10", Persian digits -> ASCII); none when it does not parse.
// The address that passed the check is the address that is connected or sent.
std::optional<QString> normalizedIpv4(const QString& text);
// True when `address` is the network or the broadcast address of the subnet `network`/`prefixLength`
// and lies in it; a /31 or /32 (or a prefix outside 0..32) has neither.
bool isSubnetEdge(const std::array<int, 4>& address, const std::array<int, 4>& network, int prefixLength);
// A typed host address for a module's own static settings, whose subnet is taken as /24: a unicast
// address whose last part is neither 0 nor 255.
std::optional<std::array<int, 4>> parseIpv4Host(const QString& text);
bool isSameSubnet24(const QString& a, const QString& b);
// a.b.c.d -> a.b.c.1 in the form normalizedIpv4 writes (callers pass addresses that parse).
QString defaultGatewayFor(const QString& address);

std::optional<QString> optionalIpv4Host(const std::optional<QString>& text,
                                        const std::optional<QString>& invalidText = std::nullopt);
std::optional<QString> gatewayIpv4Host(const std::optional<QString>& gateway, const QString& noStaticIpText,
                                       const std::optional<QString>& staticIp);

// Removes U+0000..U+001F and U+007F, then trims.
QString sanitizeWifiText(const std::optional<QString>& text);
std::optional<QString> wifiSsid(const std::optional<QString>& text, const QString& emptyText);
// emptyText none means an empty password is accepted.
std::optional<QString> wifiPassword(const std::optional<QString>& text, bool requireMin8,
                                    const QString& minText, const std::optional<QString>& emptyText);

}  // namespace NetworkValidators

// Signal quality as a percentage 0..100 (halves rounded away from zero).
int cellularPercent(int csq);   // csq clamped to 0..15
int wifiPercent(int64_t rssi);  // dBm, any value (clamped); 0 means no reading
