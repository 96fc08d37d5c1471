/*
 * Turns elapsed seconds into translated phrases in the "RelativeTime" context. ago picks either a
 * fixed phrase or a counted plural by thresholds. shortAge and secondsOrShortAge build compact
 * labels by filling %1 into a translated pattern. Because counted passes a count, those texts are
 * translated with their plural forms.
 */
#include "l10n/RelativeTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>

namespace {

QString phrase(const char* text) { return QCoreApplication::translate("RelativeTime", text); }
// A phrase with a count ("%n minutes ago"), the count rounded to the nearest whole number.
QString counted(const char* text, double count) {
    // The count is rounded before translation, so 1.6 hours reads as "2 hours ago".
    return QCoreApplication::translate("RelativeTime", text, nullptr, static_cast<int>(std::lround(count)));
}

}  // namespace

namespace RelativeTime {

QString ago(double elapsedSeconds) {
    const double seconds = elapsedSeconds;
    const double minutes = seconds / 60;
    const double hours = minutes / 60;
    const double days = hours / 24;
    // Negative elapsed time, a time in the future, falls here too.
    if (seconds < 45) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "a moment ago"));
    if (seconds < 90) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "a minute ago"));
    if (minutes < 45) return counted(QT_TRANSLATE_N_NOOP("RelativeTime", "%n minutes ago"), minutes);
    if (minutes < 90) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "about an hour ago"));
    if (hours < 24) return counted(QT_TRANSLATE_N_NOOP("RelativeTime", "%n hours ago"), hours);
    if (hours < 48) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "a day ago"));
    if (days < 30) return counted(QT_TRANSLATE_N_NOOP("RelativeTime", "%n days ago"), days);
    if (days < 60) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "about a month ago"));
    // Months are 30-day blocks: 200 days gives 6.67, rounded to 7 months.
    if (days < 365) return counted(QT_TRANSLATE_N_NOOP("RelativeTime", "%n months ago"), days / 30);
    // 800 days is 2.19 years, past this bound, so it reads "2 years ago".
    if (days / 365 < 2) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "about a year ago"));
    return counted(QT_TRANSLATE_N_NOOP("RelativeTime", "%n years ago"), days / 365);
}

QString ago(const QDateTime& time, const QDateTime& now) {
    return ago(static_cast<double>(time.msecsTo(now)) / 1000.0);
}

QString shortAge(qint64 elapsedSeconds) {
    const qint64 minutes = elapsedSeconds / 60;
    const qint64 hours = minutes / 60;
    // Any value under 60 seconds, including negatives, reads "now". 7200 gives "2h" and 90000 (25
    // hours) gives "1d", all by integer division.
    if (elapsedSeconds < 30 || minutes < 1) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "now"));
    if (minutes < 60) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "%1m")).arg(minutes);
    if (hours < 24) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "%1h")).arg(hours);
    return phrase(QT_TRANSLATE_NOOP("RelativeTime", "%1d")).arg(hours / 24);
}

QString secondsOrShortAge(qint64 elapsedSeconds) {
    if (elapsedSeconds < 60) return phrase(QT_TRANSLATE_NOOP("RelativeTime", "%1s ago")).arg(elapsedSeconds);
    return shortAge(elapsedSeconds);
}

}  // namespace RelativeTime
