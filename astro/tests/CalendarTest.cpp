/*
 * Checks the calendar conversions against fixed dates and day numbers, the day number cache, and
 * the splitting of decimal hours. Two small helpers run each conversion on a fresh context, so no
 * flag or value passes from one case to the next; the cache test instead keeps one context through
 * several calls.
 */
#include <gtest/gtest.h>

#include "astro/Calendar.h"

namespace vesperin {
namespace {

float DayNumberOf(float month, float day, float year) {
    AstroContext context;
    SetWorkingDate(context, {month, day, year});
    DayNumberFromDate(context);
    EXPECT_EQ(context.dayNumberCurrent, 1);
    return context.dayNumber;
}

CalendarDate DateOf(float dayNumber) {
    AstroContext context;
    context.dayNumber = dayNumber;
    DateFromDayNumber(context);
    // The conversion back to a date must only read the day number.
    EXPECT_EQ(context.dayNumber, dayNumber);
    return {context.month, context.day, context.year};
}

// The date that comes back has a field of its own because several inputs are not in normal form:
// January 32 returns as February 1.
struct DayNumberCase {
    const char* what;
    CalendarDate date;
    float dayNumber;
    CalendarDate back;  // the date the day number converts back to
};

// Day numbers and days here are multiples of a quarter, which a float holds exactly at this size,
// so the test can ask for equality. The two rows at -115859.5 show October 5 in the Julian count
// and October 15 in the Gregorian one landing on the same day.
const DayNumberCase kDayNumberCases[] = {
    {"epoch", {1, 0.5f, 1900}, 0, {12, 31.5f, 1899}},
    {"J2000", {1, 1.5f, 2000}, 36525, {1, 1.5f, 2000}},
    {"first Gregorian day", {10, 15, 1582}, -115859.5f, {10, 15, 1582}},
    {"last Julian day", {10, 4, 1582}, -115860.5f, {10, 4, 1582}},
    {"dropped days run on in the Julian calendar", {10, 5, 1582}, -115859.5f, {10, 15, 1582}},
    {"1 BC", {1, 1, -1}, -693962.5f, {1, 1, -1}},
    {"year 0 is taken as 1 BC", {1, 1, 0}, -693962.5f, {1, 1, -1}},
    {"day 0 is the last day of the month before", {1, 0, 1990}, 32871.5f, {12, 31, 1989}},
    {"a day past the month's end runs on", {1, 32, 1990}, 32903.5f, {2, 1, 1990}},
    {"a quarter of a day", {3, 15.25f, 1990}, 32945.75f, {3, 15.25f, 1990}},
    {"1990 January 1 at 0h", {1, 1, 1990}, 32872.5f, {1, 1, 1990}},
};

TEST(DayNumber, ConvertsDatesBothWays) {
    for (const auto& c : kDayNumberCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DayNumberOf(c.date.month, c.date.day, c.date.year), c.dayNumber);
        const CalendarDate back = DateOf(c.dayNumber);
        EXPECT_EQ(back.month, c.back.month);
        EXPECT_EQ(back.day, c.back.day);
        EXPECT_EQ(back.year, c.back.year);
    }
}

TEST(DayNumber, CacheKeepsTheDayNumberWhileTheFlagIsSet) {
    AstroContext context;
    SetWorkingDate(context, {1, 1, 1990});
    DayNumberFromDate(context);
    context.month = 7;
    context.day = 20;
    context.year = 2001;
    // The date has changed but the flag is still 1, so this call must leave the number for 1990
    // January 1 in place.
    DayNumberFromDate(context);
    EXPECT_EQ(context.dayNumber, 32872.5f);

    context.dayNumber = 12.25f;  // a search's own instant survives too
    DayNumberFromDate(context);
    EXPECT_EQ(context.dayNumber, 12.25f);

    // Clearing the flag is what lets the new date through; the expected value comes from a
    // separate context.
    context.dayNumberCurrent = 0;
    DayNumberFromDate(context);
    EXPECT_EQ(context.dayNumber, DayNumberOf(7, 20, 2001));
}

TEST(Sexagesimal, SplitsWithoutCarry) {
    struct Case {
        float value, whole, minutes, seconds;
    };
    // The second case shows the missing carry: just under 13 hours gives 59 minutes and a
    // remainder that rounds to 60.0 seconds, not 13 hours. The third shows that the sign is lost.
    const Case cases[] = {
        {5.5f, 5, 30, 0},
        {13 - 1e-5f, 12, 59, 60.0f},
        {-5.5f, 5, 30, 0},
        {14.614333f, 14, 36, 51.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Sexagesimal parts = SplitSexagesimal(c.value);
        EXPECT_EQ(parts.whole, c.whole);
        EXPECT_EQ(parts.minutes, c.minutes);
        // Tenths such as 51.6 have no exact binary form, so the seconds are compared with a
        // tolerance of a few float steps.
        EXPECT_FLOAT_EQ(parts.seconds, c.seconds);
    }
}

}  // namespace
}  // namespace vesperin
