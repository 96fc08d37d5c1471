#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Addresses and header values of the firmware update: the backend's "/firmware/latest" and a
// module's "/update".
namespace FirmwareEndpoint {

// "<server>/firmware/latest" when the server address is https (or plain http to a loopback host,
// for a server on this computer); none for any other address.
std::optional<QUrl> latestUrl(const QString& serverUrl);
// "http://<address>/update" for a checked local address; none otherwise.
std::optional<QUrl> moduleUpdateUrl(const QString& address);

// The "x-esp8266-version" value: "HM9_" and the module's version when that text is 1 to 32
// characters of [0-9A-Za-z.+_-], else "HM9_0", so nothing else a module reports reaches a header.
QString versionHeader(const std::optional<QString>& firmwareVersion);
// Whether a version text may travel in a header and be shown: the same character rule.
bool isHeaderSafeVersion(const QString& version);

// SHA-256 of the bytes as 64 lower-case hexadecimal characters.
QString sha256Hex(const QByteArray& bytes);

}  // namespace FirmwareEndpoint
