/*
 * Turns civil dates into day numbers and back, and writes dates and times as text. Conversions
 * pass through the date library's count of days since 1970, shifted by the day number of that
 * epoch. Day numbers change at noon but dates at midnight, so the halves in the constants and the
 * rounding direction matter.
 */
#include "civil/CivilDate.h"

#include <date/date.h>

#include <cmath>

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

namespace {

// A whole number in at least `width` digits, zeros in front. Plans print
// tens of thousands of these: no format string to parse.
std::string Digits(long value, std::size_t width) {
    // The sign is set aside before padding, so -44 in four digits becomes -0044; a number longer
    // than the width is kept whole.
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

}  // namespace

std::string IsoDate(const CivilDate& date) {
    return Digits(date.year, 4) + "-" + Digits(date.month, 2) + "-" + Digits(date.day, 2);
}

double DayNumberOfNoon(const CivilDate& date) {
    // Noon of 1970 January 1 gives 25567.5 + 0 + 0.5 = 25568, a whole number.
    return kUnixEpochDayNumber + double(DaysOf(date).time_since_epoch().count()) + 0.5;
}

CivilDate DateOfDayNumber(double dayNumber) {
    // floor comes first so that an afternoon stays on its own date and times before 1970 go back a
    // day: 25567.25 gives -0.25, then -1, which is 1969 December 31.
    return FromDays(date::sys_days(date::days(std::lround(std::floor(dayNumber - kUnixEpochDayNumber)))));
}

LocalMinute LocalMinuteOf(double dayNumber, int offsetMinutes) {
    const double localMinutes = (dayNumber - kUnixEpochDayNumber) * kMinutesPerDay + offsetMinutes;
    // The offset is already included, so rounding can carry into the next local date: 23:59:30
    // becomes 00:00 of the day after.
    const long long minutes = static_cast<long long>(std::floor(localMinutes + 0.5));
    const long long perDay = static_cast<long long>(kMinutesPerDay);
    // Integer division cuts toward zero, so negative minutes need rounding down by hand: -1 gives
    // day -1 and minute 1439, while -1440 gives day -1 and minute 0.
    const long long days = minutes >= 0 ? minutes / perDay : -((-minutes + perDay - 1) / perDay);
    return {FromDays(date::sys_days(date::days(days))), int(minutes - days * perDay)};
}

// Hours do not wrap at 24: 65 gives 01:05 and 1500 gives 25:00.
std::string HoursAndMinutes(long minutes) { return Digits(minutes / 60, 2) + ":" + Digits(minutes % 60, 2); }

}  // namespace vesperin
