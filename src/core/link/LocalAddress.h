#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// A module's local address as users type it, discovery reports it and storage keeps it: a unicast
// host address (NetworkValidators::parseIpv4Unicast: four decimal parts, the first 1..223; a last
// part of 0 or 255 is a host of a network wider than /24) with an optional ":port" of decimal digits
// (1 to 65535). Persian and Arabic-Indic digits count as their ASCII digits, in the host and the port;
// a part with leading zeros counts as its decimal value ("192.168.001.010" is 192.168.1.10). The address
// is used in that one written form. Spaces around it are ignored; names, brackets, paths and any other
// text are refused.
bool isValidLocalAddress(const QString& address);
// True when the address (port aside) is the network or broadcast address of a subnet this computer
// is on, by the prefixes of its own network interfaces: no module can have it. False where no
// interface tells the subnet.
bool isKnownSubnetEdge(const QString& address);
// The address in its one written form ("a.b.c.d" or "a.b.c.d:port", decimal, ASCII); none when it is not
// valid. Keys and comparisons of addresses use this form.
std::optional<QString> checkedLocalAddress(const QString& address);
// An address the user typed (adding a module by address, changing a module's address): none for a blank
// text; else the address in its one written form, or, for a text that is not an address, no address
// and the text telling the user so.
struct TypedLocalAddress {
    QString address;
    QString refusal;
};
std::optional<TypedLocalAddress> readTypedLocalAddress(const QString& typed);
// The URL of `path` on a module's address (for example "http", "/api/rpc"), built through QUrl;
// none for an address that is not valid.
std::optional<QUrl> localAddressUrl(const QString& scheme, const QString& address, const QString& path);
