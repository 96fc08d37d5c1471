/*
 * Converts between UtcTime and its text and Qt forms, and bounds the second counts read from
 * peers. parseIso first tries parseCommonUtc, a fixed-position reader for the usual UTC form. It
 * falls back to a general ISO 8601 pattern only when that reader reports another form. toIso
 * writes an instant back with milliseconds or microseconds. Both reading paths build the instant
 * from a year_month_day, so an impossible date such as February 30 gives nothing.
 */
#include "records/UtcTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"

namespace utctime {

using namespace std::chrono;

namespace {
constexpr int kMaxYear = 32767;
// Ties kMaxSeconds in the header to the last second of the year kMaxYear, so the build fails if
// the two drift apart.
static_assert(kMaxSeconds == (sys_seconds{sys_days{year{kMaxYear} / December / 31}} + days{1} - seconds{1})
                                 .time_since_epoch()
                                 .count());
}  // namespace

std::optional<int64_t> secondsInRange(std::optional<int64_t> seconds) {
    // The range is symmetric: -kMaxSeconds passes and one second beyond it fails; an unset count
    // stays unset.
    if (!seconds || *seconds > kMaxSeconds || *seconds < -kMaxSeconds) return std::nullopt;
    return seconds;
}

namespace {

// Reads `count` ASCII digits starting at `at`, or gives -1 at the first other character; the
// caller must already have checked that the text is long enough.
int digitsAt(const QString& text, qsizetype at, int count) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The form records carry nearly always, "2021-03-04T05:06:07Z" with an optional fraction, read
// without the general pattern; nothing when the text has any other form.
std::optional<std::optional<UtcTime>> parseCommonUtc(const QString& text) {
    // The result has two levels. An empty outer optional means another form, so parseIso tries the
    // general pattern. An empty inner one means this form with an impossible value, which parseIso
    // returns as nothing without trying the pattern. Twenty characters is the shortest form, as in
    // "2021-03-04T05:06:07Z".
    const qsizetype n = text.size();
    if (n < 20 || text.at(n - 1) != u'Z' || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' ||
        text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    int64_t micros = 0;
    if (n > 20) {
        // A fraction: a separator, at least one digit, and only digits up to the zone.
        if ((text.at(19) != u'.' && text.at(19) != u',') || n == 21) return std::nullopt;
        int taken = 0;
        // Digits past the sixth are checked but dropped, so the fraction is truncated, not
        // rounded.
        for (qsizetype i = 20; i < n - 1; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9') return std::nullopt;
            if (taken < 6) {
                micros = micros * 10 + (c - u'0');
                ++taken;
            }
        }
        // Pads to microseconds: ".5" gives micros 5 after one digit, then 500000.
        for (; taken < 6; ++taken) micros *= 10;
    }
    // A field out of range once the form has matched, such as month 13, gives the inner nothing.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::optional<UtcTime>{};
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::optional<UtcTime>{};
    return std::optional<UtcTime>{
        time_point_cast<microseconds>(sys_days{ymd} + hours{h} + minutes{mi} + seconds{s}) +
        microseconds{micros}};
}

}  // namespace

std::optional<UtcTime> parseIso(const QString& text) {
    // A hit of the fast path is final, whether it is valid or not.
    if (auto common = parseCommonUtc(text)) return *common;
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    // The pattern allows up to six year digits with a sign, so the year is bounded before any
    // calendar value is built.
    if (y < -kMaxYear || y > kMaxYear) return std::nullopt;
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    // Missing time parts capture as empty text, which toInt reads as 0, so a bare date is
    // midnight.
    const int h = m.captured(4).toInt();
    const int mi = m.captured(5).toInt();
    const int s = m.captured(6).toInt();
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    // Cuts the fraction to six digits and pads it with zeros: "123" becomes 123000 microseconds.
    QString frac = m.captured(7).left(6);
    while (frac.size() < 6) frac += QLatin1Char('0');
    const microseconds sub{frac.toLongLong()};
    const auto wall = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};

    // Capture 8 is the whole zone part; when it is empty the text has no zone.
    if (m.captured(8).isEmpty()) {
        // No zone: the wall-clock time of this machine.
        const QDateTime local(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
        // A wall time that Qt finds invalid in this machine's zone gives nothing.
        if (!local.isValid()) return std::nullopt;
        return UtcTime{milliseconds{local.toMSecsSinceEpoch()}} + sub;
    }
    UtcTime t = time_point_cast<microseconds>(wall) + sub;
    // An offset is the zone's lead on UTC, so it is subtracted: 05:06 at +03:30 is 01:36 UTC. With
    // "Z" the sign capture is empty and the time stays as written.
    if (!m.captured(9).isEmpty()) {
        const minutes off = hours{m.captured(10).toInt()} + minutes{m.captured(11).toInt()};
        t += m.captured(9) == QLatin1String("-") ? off : -off;
    }
    return t;
}

QString toIso(UtcTime t) {
    // Uses floor, not a cast, so an instant before the epoch falls into its own earlier day and
    // the time of day stays non-negative.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<microseconds> tod{t - day};
    const int y = static_cast<int>(ymd.year());
    const long long us = tod.subseconds().count();
    char buf[48];
    // Years 0 to 9999 take four digits; any other year takes a sign and six digits, so -44 prints
    // as "-000044".
    const int yearLen = (y >= 0 && y <= 9999)
                            ? std::snprintf(buf, sizeof buf, "%04d", y)
                            : std::snprintf(buf, sizeof buf, "%c%06d", y < 0 ? '-' : '+', std::abs(y));
    // Whole milliseconds print three fraction digits (123000 µs as ".123"); anything else prints
    // six (".123456").
    const int rest =
        us % 1000 == 0
            ? std::snprintf(buf + yearLen, sizeof buf - yearLen, "-%02u-%02uT%02ld:%02ld:%02lld.%03lldZ",
                            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                            static_cast<long>(tod.hours().count()), static_cast<long>(tod.minutes().count()),
                            static_cast<long long>(tod.seconds().count()), us / 1000)
            : std::snprintf(buf + yearLen, sizeof buf - yearLen, "-%02u-%02uT%02ld:%02ld:%02lld.%06lldZ",
                            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                            static_cast<long>(tod.hours().count()), static_cast<long>(tod.minutes().count()),
                            static_cast<long long>(tod.seconds().count()), us);
    return QString::fromLatin1(buf, yearLen + rest);
}

UtcTime fromQDateTime(const QDateTime& t) { return UtcTime{milliseconds{t.toMSecsSinceEpoch()}}; }

QDateTime toQDateTime(UtcTime t) {
    // The microseconds are floored away, because QDateTime holds milliseconds.
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(t).time_since_epoch().count(),
                                          QTimeZone::utc());
}

// Clock::nowMs gives milliseconds, so the part below a millisecond is always zero.
UtcTime now() { return UtcTime{milliseconds{Clock::nowMs()}}; }

}  // namespace utctime
