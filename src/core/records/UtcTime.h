#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

class QDateTime;

// An instant in UTC to the microsecond, as the presence and state records carry their times.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

namespace utctime {

// The instants the records hold lie in the years -32767 to 32767, the years of the calendar code.
// A count of seconds from a peer (a time since the epoch, a period, a duration) is read only within
// kMaxSeconds either way, the seconds from the epoch to the end of the year 32767: turned into
// milliseconds or microseconds, or added to another such count, it stays within 64 bits.
constexpr int64_t kMaxSeconds = 971'890'963'199;
// The count when it is set and within kMaxSeconds either way, else nothing (it reads as absent).
std::optional<int64_t> secondsInRange(std::optional<int64_t> seconds);

// Reads an ISO 8601 date-time ("2021-03-04T05:06:07Z", "2021-03-04 05:06:07.123456+03:30", ...).
// A text without a zone is local time. Anything that is no date-time, or lies outside the years
// above, gives nothing.
std::optional<UtcTime> parseIso(const QString& text);
// "2021-03-04T05:06:07.000Z"; six fraction digits when the instant has microseconds.
QString toIso(UtcTime t);

UtcTime fromQDateTime(const QDateTime& t);
QDateTime toQDateTime(UtcTime t);
// The current time of the program's clock.
UtcTime now();

}  // namespace utctime
