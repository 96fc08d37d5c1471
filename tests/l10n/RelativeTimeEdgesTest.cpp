/*
 * Checks the last day of the month and year rows of RelativeTime::ago in English, German, Persian
 * and Arabic: 59 days still reads about a month, and 729 days about a year.
 */
#include <gtest/gtest.h>

#include "l10n/LanguageResolver.h"
#include "l10n/RelativeTime.h"

namespace {

constexpr double kDay = 24 * 3600;

// The upper edges of the month and year rows, in the four languages.
TEST(RelativeTimeEdgesTest, LastDayOfTheMonthAndYearRows) {
    struct Row {
        double seconds;
        const char* en;
        const char* de;
        const char* fa;
        const char* ar;
    };
    const Row rows[] = {
        {59 * kDay, "about a month ago", "vor etwa einem Monat", "حدود یک ماه پیش", "منذ شهر تقريبًا"},
        {729 * kDay, "about a year ago", "vor etwa einem Jahr", "حدود یک سال پیش", "منذ سنة تقريبًا"},
    };
    for (const char* lang : {"en", "de", "fa", "ar"}) {
        // applyLanguage holds for the whole process until changed, which is why English is put
        // back at the end.
        applyLanguage(QString::fromLatin1(lang));
        for (const Row& r : rows) {
            const QString l = QString::fromLatin1(lang);
            const char* expected = l == "de" ? r.de : l == "fa" ? r.fa : l == "ar" ? r.ar : r.en;
            EXPECT_EQ(RelativeTime::ago(r.seconds), QString::fromUtf8(expected)) << lang << " " << r.seconds;
        }
    }
    applyLanguage(QStringLiteral("en"));
}

}  // namespace
