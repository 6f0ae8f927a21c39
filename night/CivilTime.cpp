/*
 * Writes an offset from UT as text and converts between calendar dates and day numbers, with no
 * zone applied.
 */
#include "night/CivilTime.h"

#include <cstdio>
#include <cstdlib>

#include "night/CivilSeconds.h"

namespace vesperin {

using civil::DayNumberOf;
using civil::SysSecondsOf;
using civil::YearMonthDay;

std::string OffsetText(int minutes) {
    if (minutes == 0) return "UT";
    char text[24];
    const int size = std::abs(minutes);
    // The sign is printed apart from the size, so -330 gives UT-5:30.
    if (size % 60 == 0) std::snprintf(text, sizeof text, "UT%c%d", minutes > 0 ? '+' : '-', size / 60);
    else std::snprintf(text, sizeof text, "UT%c%d:%02d", minutes > 0 ? '+' : '-', size / 60, size % 60);
    return text;
}

double DayNumberOfNoon(const CivilDate& date) {
    // Midnight has a half day number, so noon is whole: 1970 January 1 gives 25567.5 + 0.5 =
    // 25568.
    return DayNumberOf(date::sys_seconds{date::sys_days(YearMonthDay(date))}) + 0.5;
}

CivilDate DateOfDayNumber(double dayNumber) {
    const auto day = date::floor<date::days>(SysSecondsOf(dayNumber));
    const date::year_month_day ymd(day);
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

}  // namespace vesperin
