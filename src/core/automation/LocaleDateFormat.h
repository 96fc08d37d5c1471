#pragma once

#include <QDateTime>
#include <QString>

// A date-time formatted with a date skeleton ("Hm", "MMMd") of the default locale's language, in
// the Gregorian calendar for every language. The date-time's UTC fields are the ones shown, so a
// wall-clock time held as UTC prints as it stands.
QString formatDateSkeleton(const QDateTime& wallClockUtc, const char* skeleton);
