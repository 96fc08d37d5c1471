/*
 * Formats a date as abbreviated weekday, day and month in US English.
 */
#include "utils/Dtex.h"

#include <QLocale>

namespace dtex {
QString toWeekdayDayMonth(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("ddd d MMM"));
}
}  // namespace dtex
