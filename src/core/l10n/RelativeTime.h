#pragma once

#include <QString>

class QDateTime;

// Relative times in the current language. The phrases come from the installed translations
// (context "RelativeTime"), so they follow every language switch of applyLanguage().
namespace RelativeTime {

// "a moment ago", "5 minutes ago", "about a year ago"...: elapsed is now minus the time in seconds
// (negative for a time in the future); counts are rounded to the nearest whole number.
QString ago(double elapsedSeconds);
QString ago(const QDateTime& time, const QDateTime& now);

// The short age of a card: "now" below a minute, then minutes, hours and days ("5m", "2h", "1d").
QString shortAge(qint64 elapsedSeconds);
// Like shortAge, but below a minute the seconds ("59s ago").
QString secondsOrShortAge(qint64 elapsedSeconds);

}  // namespace RelativeTime
