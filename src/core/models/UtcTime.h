#pragma once

#include <QString>

#include <chrono>
#include <optional>

class QDateTime;

// An instant in UTC to the microsecond, as the presence and state records carry their times.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

namespace utctime {

// Reads an ISO 8601 date-time ("2021-03-04T05:06:07Z", "2021-03-04 05:06:07.123456+03:30", ...).
// A text without a zone is local time. Anything that is no date-time gives nothing.
std::optional<UtcTime> parseIso(const QString& text);
// "2021-03-04T05:06:07.000Z"; six fraction digits when the instant has microseconds.
QString toIso(UtcTime t);

UtcTime fromQDateTime(const QDateTime& t);
QDateTime toQDateTime(UtcTime t);
// The current time of the program's clock.
UtcTime now();

}  // namespace utctime
