/*
 * Reads event times from JSON numbers or text, and picks which of the module's and the server's
 * time to show. Numbers below 1e11 are read as seconds, so 1700000000 becomes 1700000000000 ms.
 * Fractions are dropped first. Zero, negatives, non-finite values and values past
 * utctime::kMaxSeconds give nothing.
 */
#include "notifications/EventTimestamp.h"

#include <cmath>

#include "records/UtcTime.h"

namespace {

constexpr double kMillisecondsFrom = 100000000000.0;
constexpr qint64 kClockSetMs = 1000000000000LL;
constexpr qint64 kDeviceAheadMs = 300 * 1000;

std::optional<QDateTime> fromNumber(double v) {
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
    double ms = std::trunc(v);
    if (ms < kMillisecondsFrom) ms *= 1000.0;
    if (ms / 1000.0 > static_cast<double>(utctime::kMaxSeconds)) return std::nullopt;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
    if (!t.isValid()) return std::nullopt;
    return t;
}

}  // namespace

std::optional<QDateTime> parseEventTimestamp(const Json& value) {
    if (value.is_number()) return fromNumber(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    // Numeric text is tried first, so "1700000000" reads as seconds and only non-numeric text goes
    // to the ISO parser.
    const double number = text.toDouble(&ok);
    if (ok) return fromNumber(number);
    const std::optional<UtcTime> t = utctime::parseIso(text);
    if (!t) return std::nullopt;
    return utctime::toQDateTime(*t);
}

std::optional<QDateTime> selectEventTimestamp(const std::optional<QDateTime>& device,
                                              const std::optional<QDateTime>& server) {
    if (!device) return server;
    const qint64 d = device->toMSecsSinceEpoch();
    if (d >= kClockSetMs && (!server || d <= server->toMSecsSinceEpoch() + kDeviceAheadMs)) return device;
    return server ? server : device;
}
