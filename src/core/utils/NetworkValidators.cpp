/*
 * Checks and normalizes the IPv4 addresses and Wi-Fi fields typed for a module, and turns signal
 * readings into percentages. Every address check starts from parseIpv4Unicast, which makes Persian
 * and Arabic-Indic digits ASCII and reads four octets; parseIpv4Host narrows it to hosts of a /24,
 * and isSameSubnet24, optionalIpv4Host and gatewayIpv4Host build on that. Each validator returns
 * none when the input passes and a message otherwise, taken from the caller or from the translated
 * fixed texts. Wi-Fi lengths are counted after sanitizeWifiText drops control characters and
 * trims.
 */
#include "utils/NetworkValidators.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// The validators' own texts, in the language in use.
QString fixedText(const char* source) { return QCoreApplication::translate("NetworkValidators", source); }
// Marked for translation only; fixedText translates it each time it is returned.
const char* const kMax31 = QT_TRANSLATE_NOOP("NetworkValidators", "Maximum 31 characters");
}  // namespace

namespace NetworkValidators {

QString asciiAddressDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Each block's digits are consecutive, so U+06F5 and U+0665 both become '5'.
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

QString invalidAddressText() {
    return fixedText(QT_TRANSLATE_NOOP("NetworkValidators", "Invalid IP address"));
}

std::optional<std::array<int, 4>> parseIpv4Unicast(const QString& text) {
    const QStringList parts = asciiAddressDigits(text).split(QLatin1Char('.'));
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& p = parts[i];
        // Up to three digits allows leading zeros ("010" reads as 10); blanks and signs fail the
        // digit check below, so surrounding spaces refuse the text.
        if (p.isEmpty() || p.size() > 3) return std::nullopt;
        int v = 0;
        for (const QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            v = v * 10 + (c.unicode() - '0');
        }
        if (v > 255) return std::nullopt;
        octets[i] = v;
    }
    // A first octet of 0 or of 224 and above is refused.
    if (octets[0] < 1 || octets[0] > 223) return std::nullopt;
    return octets;
}

QString ipv4Text(const std::array<int, 4>& octets) {
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

std::optional<QString> normalizedIpv4(const QString& text) {
    const auto octets = parseIpv4Unicast(text);
    if (!octets) return std::nullopt;
    return ipv4Text(*octets);
}

bool isSubnetEdge(const std::array<int, 4>& address, const std::array<int, 4>& network, int prefixLength) {
    if (prefixLength < 0 || prefixLength > 30) return false;
    const auto value = [](const std::array<int, 4>& o) {
        return (static_cast<uint32_t>(o[0]) << 24) | (static_cast<uint32_t>(o[1]) << 16) |
               (static_cast<uint32_t>(o[2]) << 8) | static_cast<uint32_t>(o[3]);
    };
    const uint32_t mask = prefixLength == 0 ? 0 : ~uint32_t{0} << (32 - prefixLength);
    const uint32_t a = value(address);
    if ((a & mask) != (value(network) & mask)) return false;
    return (a & ~mask) == 0 || (a & ~mask) == ~mask;
}

std::optional<std::array<int, 4>> parseIpv4Host(const QString& text) {
    const auto octets = parseIpv4Unicast(text);
    // With the subnet taken as /24, a last octet of 0 or 255 is the network or broadcast address.
    if (!octets || (*octets)[3] == 0 || (*octets)[3] == 255) return std::nullopt;
    return octets;
}

bool isSameSubnet24(const QString& a, const QString& b) {
    const auto pa = parseIpv4Host(a);
    const auto pb = parseIpv4Host(b);
    return pa && pb && (*pa)[0] == (*pb)[0] && (*pa)[1] == (*pb)[1] && (*pa)[2] == (*pb)[2];
}

// Text that does not parse keeps its first three dot parts as typed: "10.0" gives "10.0.1".
QString defaultGatewayFor(const QString& address) {
    if (auto octets = parseIpv4Unicast(address)) {
        (*octets)[3] = 1;
        return ipv4Text(*octets);
    }
    const QStringList parts = asciiAddressDigits(address).split(QLatin1Char('.'));
    QString out;
    for (int i = 0; i < 3 && i < parts.size(); ++i) out += parts[i] + QLatin1Char('.');
    return out + QLatin1Char('1');
}

std::optional<QString> optionalIpv4Host(const std::optional<QString>& text,
                                        const std::optional<QString>& invalidText) {
    // Absent or blank text passes; only non-blank text that is not a host gets a message,
    // invalidAddressText unless the caller gives one.
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (!parseIpv4Host(t)) return invalidText.value_or(invalidAddressText());
    return std::nullopt;
}

std::optional<QString> gatewayIpv4Host(const std::optional<QString>& gateway, const QString& noStaticIpText,
                                       const std::optional<QString>& staticIp) {
    // A blank gateway passes. A valid gateway without a static address gets the caller's text;
    // with an invalid static address isSameSubnet24 is false, so the subnet message is returned.
    if (auto err = optionalIpv4Host(gateway)) return err;
    const QString gw = gateway ? gateway->trimmed() : QString();
    const QString ip = staticIp ? staticIp->trimmed() : QString();
    if (!gw.isEmpty() && ip.isEmpty()) return noStaticIpText;
    if (!gw.isEmpty() && !isSameSubnet24(ip, gw))
        return fixedText(QT_TRANSLATE_NOOP("NetworkValidators", "Gateway must be in the same subnet"));
    return std::nullopt;
}

QString sanitizeWifiText(const std::optional<QString>& text) {
    if (!text) return {};
    QString out;
    out.reserve(text->size());
    for (const QChar c : *text) {
        // Control characters are dropped anywhere in the text, not only at its ends, before the
        // trim.
        if (c.unicode() <= 0x1F || c.unicode() == 0x7F) continue;
        out += c;
    }
    return out.trimmed();
}

std::optional<QString> wifiSsid(const std::optional<QString>& text, const QString& emptyText) {
    const qsizetype n = sanitizeWifiText(text).size();
    if (n == 0) return emptyText;
    // Lengths count UTF-16 code units of the sanitized text.
    if (n > 31) return fixedText(kMax31);
    return std::nullopt;
}

std::optional<QString> wifiPassword(const std::optional<QString>& text, bool requireMin8,
                                    const QString& minText, const std::optional<QString>& emptyText) {
    const qsizetype n = sanitizeWifiText(text).size();
    // With emptyText none an empty password passes; the minimum of 8 applies only when requireMin8
    // is set.
    if (n == 0) return emptyText;
    if (requireMin8 && n < 8) return minText;
    if (n > 31) return fixedText(kMax31);
    return std::nullopt;
}

}  // namespace NetworkValidators

int cellularPercent(int csq) {
    const int c = std::clamp(csq, 0, 15);
    // Example: csq 10 gives 66.67, rounded to 67; any csq above 15 gives 100.
    return static_cast<int>(std::round(c * 100.0 / 15.0));
}

int wifiPercent(int64_t rssi) {
    // Example: -60 dBm gives (30 × 100) / 60 = 50; -100 is clamped to -90 and gives 0, -20 to -30
    // and gives 100.
    if (rssi == 0) return 0;
    // Clamped to -90..-30 dBm before any arithmetic, so a reading near the integer limits cannot wrap.
    const int64_t dbm = std::clamp<int64_t>(rssi, -90, -30);
    const double p = (static_cast<double>(dbm) + 90.0) * 100.0 / 60.0;
    return static_cast<int>(std::round(p));
}
