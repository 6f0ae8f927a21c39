#include "civil/CivilDate.h"

#include <date/date.h>

#include <cmath>
#include <cstdio>

#include "astro/Calendar.h"

namespace vesperin {
namespace {

// 1970 January 1, 0h UT, as a day number.
constexpr double kUnixEpochDayNumber = 25567.5;

CivilDate FromDays(date::sys_days days) {
    const date::year_month_day ymd(days);
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

date::sys_days DaysOf(const CivilDate& date) {
    return date::sys_days(date::year(date.year) / date::month(unsigned(date.month)) / date::day(unsigned(date.day)));
}

}  // namespace

std::string IsoDate(const CivilDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

double DayNumberOfNoon(const CivilDate& date) {
    return kUnixEpochDayNumber + double(DaysOf(date).time_since_epoch().count()) + 0.5;
}

CivilDate DateOfDayNumber(double dayNumber) {
    return FromDays(date::sys_days(date::days(std::lround(std::floor(dayNumber - kUnixEpochDayNumber)))));
}

LocalMinute LocalMinuteOf(double dayNumber, int offsetMinutes) {
    const double localMinutes = (dayNumber - kUnixEpochDayNumber) * kMinutesPerDay + offsetMinutes;
    const long long minutes = static_cast<long long>(std::floor(localMinutes + 0.5));
    const long long perDay = static_cast<long long>(kMinutesPerDay);
    const long long days = minutes >= 0 ? minutes / perDay : -((-minutes + perDay - 1) / perDay);
    return {FromDays(date::sys_days(date::days(days))), int(minutes - days * perDay)};
}

std::string HoursAndMinutes(long minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
    return text;
}

}  // namespace vesperin
