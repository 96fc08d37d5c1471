#pragma once

#include <QDate>
#include <QString>

namespace dtex {
// "EEE d MMM" (abbreviated weekday, day without leading zero, abbreviated month), always English.
QString toWeekdayDayMonth(const QDate& date);
}  // namespace dtex
