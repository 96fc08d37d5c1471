/*
 * Converts between UtcTime instants and ISO 8601 text, QDateTime and the program clock. parseIso
 * checks the captured fields before building a chrono date. It resolves text without a zone
 * through the machine's local time, and zoned text by taking away its offset. toIso writes the
 * reverse, always in UTC with a trailing Z. The QDateTime conversions work to the millisecond
 * only.
 */
#include "models/UtcTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include "platform/Clock.h"

namespace utctime {

using namespace std::chrono;

namespace {
constexpr int kMaxYear = 32767;
// Pins kMaxSeconds to the last second of 31 December 32767, so secondsInRange and parseIso's year
// limit bound the same span.
static_assert(kMaxSeconds == (sys_seconds{sys_days{year{kMaxYear} / December / 31}} + days{1} - seconds{1})
                                 .time_since_epoch()
                                 .count());
}  // namespace

std::optional<int64_t> secondsInRange(std::optional<int64_t> seconds) {
    // Both bounds are inclusive, and an absent input stays absent.
    if (!seconds || *seconds > kMaxSeconds || *seconds < -kMaxSeconds) return std::nullopt;
    return seconds;
}

std::optional<UtcTime> parseIso(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    if (y < -kMaxYear || y > kMaxYear) return std::nullopt;
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    const int h = m.captured(4).toInt();
    const int mi = m.captured(5).toInt();
    const int s = m.captured(6).toInt();
    // These checks reject values such as hour 24 or month 13. ymd.ok() below then catches days the
    // month lacks, such as 2021-02-30.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    // Fraction digits past six are cut and shorter fractions are padded on the right: ".5" gives
    // 500000 µs and ".1234567" gives 123456 µs.
    QString frac = m.captured(7).left(6);
    while (frac.size() < 6) frac += QLatin1Char('0');
    const microseconds sub{frac.toLongLong()};
    const auto wall = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};

    if (m.captured(8).isEmpty()) {
        // No zone: the wall-clock time of this machine.
        const QDateTime local(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
        // A local date-time that QDateTime reports invalid gives nothing.
        if (!local.isValid()) return std::nullopt;
        // QDateTime only resolves to milliseconds, so the microsecond fraction is added on its
        // own.
        return UtcTime{milliseconds{local.toMSecsSinceEpoch()}} + sub;
    }
    UtcTime t = time_point_cast<microseconds>(wall) + sub;
    if (!m.captured(9).isEmpty()) {
        const minutes off = hours{m.captured(10).toInt()} + minutes{m.captured(11).toInt()};
        // The offset is how far the written time is ahead of UTC, so "+" subtracts it and "-" adds
        // it. "05:06:07+03:30" gives 01:36:07Z, and "05:06:07-02" gives 07:06:07Z.
        t += m.captured(9) == QLatin1String("-") ? off : -off;
    }
    return t;
}

QString toIso(UtcTime t) {
    // floor, not truncation, so an instant before 1970 lands on its own day with a non-negative
    // time of day.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<microseconds> tod{t - day};
    const int y = static_cast<int>(ymd.year());
    // Years 0 to 9999 take four digits. Other years take a sign and six digits: 12345 prints
    // "+012345" and -44 prints "-000044".
    QString out =
        (y >= 0 && y <= 9999)
            ? QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))
            : QStringLiteral("%1%2").arg(y < 0 ? "-" : "+").arg(std::abs(y), 6, 10, QLatin1Char('0'));
    const auto two = [](long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    out += QLatin1Char('-') + two(static_cast<unsigned>(ymd.month())) + QLatin1Char('-') +
           two(static_cast<unsigned>(ymd.day())) + QLatin1Char('T') + two(tod.hours().count()) +
           QLatin1Char(':') + two(tod.minutes().count()) + QLatin1Char(':') + two(tod.seconds().count()) +
           QLatin1Char('.');
    const long long us = tod.subseconds().count();
    // 7000 µs prints ".007" and 123456 µs prints ".123456".
    out += us % 1000 == 0 ? QStringLiteral("%1").arg(us / 1000, 3, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(us, 6, 10, QLatin1Char('0'));
    return out + QLatin1Char('Z');
}

UtcTime fromQDateTime(const QDateTime& t) { return UtcTime{milliseconds{t.toMSecsSinceEpoch()}}; }

QDateTime toQDateTime(UtcTime t) {
    // floor drops any sub-millisecond part, moving the instant earlier, even before 1970.
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(t).time_since_epoch().count(),
                                          QTimeZone::utc());
}

UtcTime now() { return UtcTime{milliseconds{Clock::nowMs()}}; }

}  // namespace utctime
