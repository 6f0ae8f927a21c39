#pragma once
// Day numbers (days since 1900 January 0.5, UT) as the date library's
// seconds and dates, for the civil time routines.

#include <date/date.h>

#include <chrono>
#include <cmath>

#include "night/CivilTime.h"

namespace vesperin::civil {

// 1970 January 1, 0h UT, as a day number.
inline constexpr double kUnixEpochDayNumber = 25567.5;
inline constexpr double kSecondsPerDay = 86400;

inline date::sys_seconds SysSecondsOf(double dayNumber) {
    return date::sys_seconds(std::chrono::seconds(std::llround((dayNumber - kUnixEpochDayNumber) * kSecondsPerDay)));
}

inline double DayNumberOf(date::sys_seconds instant) {
    return kUnixEpochDayNumber + double(instant.time_since_epoch().count()) / kSecondsPerDay;
}

inline date::year_month_day YearMonthDay(const CivilDate& date) {
    return date::year(date.year) / date::month(unsigned(date.month)) / date::day(unsigned(date.day));
}

inline int Minutes(std::chrono::seconds offset) {
    return int(std::chrono::duration_cast<std::chrono::minutes>(offset).count());
}

}  // namespace vesperin::civil
