/*
 * Converts between day numbers, calendar dates and local clock minutes, and prints dates and times
 * as text. Conversions go through a count of whole days since the Unix epoch, which the date
 * library turns into year, month and day. The functions share no state, so they can be called in
 * any order.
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

// A whole number in at least `width` digits, zeros in front, added to
// `text`. Plans print tens of thousands of these: no format string to parse,
// no string of its own.
void AppendDigits(std::string& text, long value, std::size_t width) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    // Negating in unsigned arithmetic keeps the most negative long from overflowing.
    unsigned long rest = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--first = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (std::size_t(end - first) < width) *--first = '0';
    // The sign comes on top of the width, so year -44 prints as -0044.
    if (value < 0) text += '-';
    text.append(first, end);
}

}  // namespace

std::string IsoDate(const CivilDate& date) {
    std::string text;
    text.reserve(16);
    AppendDigits(text, date.year, 4);
    text += '-';
    AppendDigits(text, date.month, 2);
    text += '-';
    AppendDigits(text, date.day, 2);
    return text;
}

double DayNumberOfNoon(const CivilDate& date) {
    return kUnixEpochDayNumber + double(DaysOf(date).time_since_epoch().count()) + 0.5;
}

// Day numbers turn over at noon, so the epoch's .5 moves the floor to 0h UT: 25568.4 still gives
// 1970 January 1.
CivilDate DateOfDayNumber(double dayNumber) {
    return FromDays(date::sys_days(date::days(std::lround(std::floor(dayNumber - kUnixEpochDayNumber)))));
}

LocalMinute LocalMinuteOf(double dayNumber, int offsetMinutes) {
    const double localMinutes = (dayNumber - kUnixEpochDayNumber) * kMinutesPerDay + offsetMinutes;
    // Rounding comes before the split into days, so 23:59:30 becomes minute 0 of the next date,
    // never minute 1440.
    const long long minutes = static_cast<long long>(std::floor(localMinutes + 0.5));
    const long long perDay = static_cast<long long>(kMinutesPerDay);
    // Division truncates toward zero, so negative minutes are rounded down by hand: -1 gives day
    // -1, minute 1439.
    const long long days = minutes >= 0 ? minutes / perDay : -((-minutes + perDay - 1) / perDay);
    return {FromDays(date::sys_days(date::days(days))), int(minutes - days * perDay)};
}

// Hours are not wrapped at 24: 1500 minutes give 25:00.
std::string HoursAndMinutes(long minutes) {
    std::string text;
    text.reserve(15);
    AppendDigits(text, minutes / 60, 2);
    text += ':';
    AppendDigits(text, minutes % 60, 2);
    return text;
}

}  // namespace vesperin
