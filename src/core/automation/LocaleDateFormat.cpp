/*
 * Formats a date-time by a skeleton in the default locale's language. With ICU it uses a cached
 * formatter built from that language's best pattern for the skeleton. Without ICU, or when that
 * build fails, it uses a fixed Qt pattern.
 */
#include "automation/LocaleDateFormat.h"

#include <QLocale>
#include <map>
#include <memory>
#include <string>
#include <utility>

#ifdef TAVIK_HAVE_ICU
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#endif

namespace {

#ifdef TAVIK_HAVE_ICU
// One formatter per language and skeleton, made once: building the pattern generator is slow.
icu::SimpleDateFormat* formatterFor(const std::string& language, const char* skeleton) {
    // The cache is keyed by language and skeleton. A failed build is stored as null too, so it is
    // not tried again and each later call falls straight to Qt.
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> cache;
    auto key = std::make_pair(language, std::string(skeleton));
    if (const auto it = cache.find(key); it != cache.end()) return it->second.get();
    // The calendar keyword forces the Gregorian calendar whatever the language's default calendar
    // is.
    const icu::Locale locale((language + "@calendar=gregorian").c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
        if (U_SUCCESS(status)) {
            // The formatter runs in GMT, so it prints the UTC fields as they stand. That is how a
            // wall-clock time held as UTC has to show.
            format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
            if (U_FAILURE(status))
                format.reset();
            else
                format->setTimeZone(*icu::TimeZone::getGMT());
        }
    }
    return cache.emplace(std::move(key), std::move(format)).first->second.get();
}
#endif

QString qtFallback(const QDateTime& utc, const char* skeleton) {
    const QString s = QString::fromLatin1(skeleton);
    // Only "Hm" maps to "HH:mm"; every other skeleton, "MMMd" included, prints as "MMM d".
    return QLocale().toString(utc,
                              s == QLatin1String("Hm") ? QStringLiteral("HH:mm") : QStringLiteral("MMM d"));
}

}  // namespace

QString formatDateSkeleton(const QDateTime& wallClockUtc, const char* skeleton) {
    const QDateTime utc = wallClockUtc.toUTC();
#ifdef TAVIK_HAVE_ICU
    if (icu::SimpleDateFormat* f = formatterFor(QLocale().bcp47Name().toStdString(), skeleton)) {
        icu::UnicodeString out;
        f->format(static_cast<UDate>(utc.toMSecsSinceEpoch()), out);
        // ICU's buffer holds UTF-16 code units, the same as QChar, so it is taken over directly
        // with its length.
        return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
    }
#endif
    return qtFallback(utc, skeleton);
}
