/*
 * Checks RelativeTime's texts at the edges of each row in four languages: ago for a number of
 * seconds or two times, shortAge for card ages, and secondsOrShortAge for the details. Each test
 * sets the language with applyLanguage, which holds for the process until changed, so the fixture
 * puts English back after every test. The expected texts come from tables with one column per
 * language, chosen by pick.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "l10n/LanguageResolver.h"
#include "l10n/RelativeTime.h"

namespace {

constexpr double kMin = 60;
constexpr double kHour = 60 * kMin;
constexpr double kDay = 24 * kHour;

class RelativeTimeTest : public ::testing::Test {
protected:
    void TearDown() override { applyLanguage(QStringLiteral("en")); }
};

// seconds is a double, so fractional edges such as 44.9 can be checked.
struct AgoCase {
    double seconds;
    const char* en;
    const char* de;
    const char* fa;
    const char* ar;
};

// Every row of the phrase table at its edges, in the four languages.
const AgoCase kAgo[] = {
    {-30, "a moment ago", "vor einem Moment", "چند لحظه پیش", "منذ لحظات"},
    {44.9, "a moment ago", "vor einem Moment", "چند لحظه پیش", "منذ لحظات"},
    {45, "a minute ago", "vor einer Minute", "یک دقیقه پیش", "منذ دقيقة"},
    {89, "a minute ago", "vor einer Minute", "یک دقیقه پیش", "منذ دقيقة"},
    {90, "2 minutes ago", "vor 2 Minuten", "2 دقیقه پیش", "منذ دقيقتين"},
    {5 * kMin + 31, "6 minutes ago", "vor 6 Minuten", "6 دقیقه پیش", "منذ 6 دقائق"},
    {44 * kMin, "44 minutes ago", "vor 44 Minuten", "44 دقیقه پیش", "منذ 44 دقيقة"},
    {45 * kMin, "about an hour ago", "vor etwa einer Stunde", "حدود یک ساعت پیش", "منذ ساعة تقريبًا"},
    {89 * kMin, "about an hour ago", "vor etwa einer Stunde", "حدود یک ساعت پیش", "منذ ساعة تقريبًا"},
    {90 * kMin, "2 hours ago", "vor 2 Stunden", "2 ساعت پیش", "منذ ساعتين"},
    {23 * kHour + 40 * kMin, "24 hours ago", "vor 24 Stunden", "24 ساعت پیش", "منذ 24 ساعة"},
    {24 * kHour, "a day ago", "vor einem Tag", "یک روز پیش", "منذ يوم"},
    {47 * kHour, "a day ago", "vor einem Tag", "یک روز پیش", "منذ يوم"},
    {48 * kHour, "2 days ago", "vor 2 Tagen", "2 روز پیش", "منذ يومين"},
    {29 * kDay, "29 days ago", "vor 29 Tagen", "29 روز پیش", "منذ 29 يومًا"},
    {30 * kDay, "about a month ago", "vor etwa einem Monat", "حدود یک ماه پیش", "منذ شهر تقريبًا"},
    {60 * kDay, "2 months ago", "vor 2 Monaten", "2 ماه پیش", "منذ شهرين"},
    {364 * kDay, "12 months ago", "vor 12 Monaten", "12 ماه پیش", "منذ 12 شهرًا"},
    {365 * kDay, "about a year ago", "vor etwa einem Jahr", "حدود یک سال پیش", "منذ سنة تقريبًا"},
    {730 * kDay, "2 years ago", "vor 2 Jahren", "2 سال پیش", "منذ سنتين"},
    {1278 * kDay, "4 years ago", "vor 4 Jahren", "4 سال پیش", "منذ 4 سنوات"},
};

// Whole seconds; a negative age is allowed and reads as now.
struct ShortCase {
    qint64 seconds;
    const char* en;
    const char* de;
    const char* fa;
    const char* ar;
};

// Card ages: below a minute "now", then whole minutes, hours and days.
const ShortCase kShort[] = {
    {-5, "now", "jetzt", "اکنون", "الآن"},
    {0, "now", "jetzt", "اکنون", "الآن"},
    {59, "now", "jetzt", "اکنون", "الآن"},
    {60, "1m", "1m", "1 دقیقه", "1 د"},
    {3599, "59m", "59m", "59 دقیقه", "59 د"},
    {61 * 60, "1h", "1h", "1 ساعت", "1 س"},
    {23 * 3600 + 3599, "23h", "23h", "23 ساعت", "23 س"},
    {25 * 3600, "1d", "1T", "1 روز", "1 ي"},
    {10 * 86400, "10d", "10T", "10 روز", "10 ي"},
};

// The details' age: seconds below a minute, otherwise the card age.
const ShortCase kSeconds[] = {
    {0, "0s ago", "vor 0 s", "0 ثانیه پیش", "منذ 0 ث"},
    {59, "59s ago", "vor 59 s", "59 ثانیه پیش", "منذ 59 ث"},
    {60, "1m", "1m", "1 دقیقه", "1 د"},
    {61 * 60, "1h", "1h", "1 ساعت", "1 س"},
    {25 * 3600, "1d", "1T", "1 روز", "1 ي"},
};

// Any language other than de, fa or ar gets the English column.
const char* pick(const char* en, const char* de, const char* fa, const char* ar, const QString& lang) {
    if (lang == QLatin1String("de")) return de;
    if (lang == QLatin1String("fa")) return fa;
    if (lang == QLatin1String("ar")) return ar;
    return en;
}

const QStringList kLanguages{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fa"),
                             QStringLiteral("ar")};

// ago rounds within a row. 5 min 31 s is 5.52 minutes and reads 6 minutes; 23 h 40 min reads 24
// hours; 1278 days is 3.5 years and reads 4 years. A negative age reads a moment ago.
TEST_F(RelativeTimeTest, PhrasesFollowTheAppliedLanguage) {
    for (const QString& lang : kLanguages) {
        applyLanguage(lang);
        for (const AgoCase& c : kAgo)
            EXPECT_EQ(RelativeTime::ago(c.seconds), QString::fromUtf8(pick(c.en, c.de, c.fa, c.ar, lang)))
                << lang.toStdString() << " " << c.seconds;
    }
}

TEST_F(RelativeTimeTest, AgoBetweenTwoTimes) {
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(RelativeTime::ago(now.addSecs(-3 * 3600), now), QStringLiteral("3 hours ago"));
    // A time 600 seconds after the reference reads a moment ago, like a negative age.
    EXPECT_EQ(RelativeTime::ago(now.addSecs(600), now), QStringLiteral("a moment ago"));
    applyLanguage(QStringLiteral("de"));
    EXPECT_EQ(RelativeTime::ago(now.addDays(-3), now), QStringLiteral("vor 3 Tagen"));
}

// Card ages are cut down to whole units rather than rounded: 3599 seconds is 59m, 3660 is 1h, and
// 23 h 59 min 59 s is 23h. German days take T. secondsOrShortAge differs only below 60 seconds.
TEST_F(RelativeTimeTest, CardAgesFollowTheAppliedLanguage) {
    for (const QString& lang : kLanguages) {
        applyLanguage(lang);
        for (const ShortCase& c : kShort)
            EXPECT_EQ(RelativeTime::shortAge(c.seconds),
                      QString::fromUtf8(pick(c.en, c.de, c.fa, c.ar, lang)))
                << lang.toStdString() << " " << c.seconds;
        for (const ShortCase& c : kSeconds)
            EXPECT_EQ(RelativeTime::secondsOrShortAge(c.seconds),
                      QString::fromUtf8(pick(c.en, c.de, c.fa, c.ar, lang)))
                << lang.toStdString() << " " << c.seconds;
    }
}

}  // namespace
