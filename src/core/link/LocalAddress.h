#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A module's local address as users type it and discovery reports it: a dotted IPv4 host with an
// optional ":port" (1 to 65535).
bool isValidLocalAddress(const QString& address);
// The URL of `path` on a module's address (for example "http", "/api/rpc"), built through QUrl;
// none for an address that is not valid.
std::optional<QUrl> localAddressUrl(const QString& scheme, const QString& address, const QString& path);
