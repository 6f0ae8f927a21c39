/*
 * Converts the context's month, day and year to a day number and back, and splits decimal hours
 * into parts. Only the way from date to day number is guarded by dayNumberCurrent, so a caller
 * that changes the date must clear that flag before asking again. Inside the formulas the year
 * begins in March, which puts a leap day at its end.
 */
#include "astro/Calendar.h"

#include <cmath>

#include "astro/Angles.h"

namespace vesperin {

void DayNumberFromDate(AstroContext& context) {
    if (context.dayNumberCurrent == 1) return;
    context.dayNumberCurrent = 1;
    float m = context.month;
    float y = context.year;
    float b = 0;
    if (y < 0) y = StoreFloat(double(y) + 1);  // no year 0: 1 BC is year 0
    if (context.month < 3) {
        // January and February count as months 13 and 14 of the year before.
        m = StoreFloat(double(context.month) + 12);
        y = StoreFloat(double(y) - 1);
    }
    const bool gregorian = context.year > 1582 || (context.year == 1582 && context.month > 10) ||
                           (context.year == 1582 && context.month == 10 && context.day >= 15);
    // Tests the date as given, not the shifted m and y. For 1582 October 15, a is 15 and b is 2 -
    // 15 + 3 = -10, the ten days the calendar dropped.
    if (gregorian) {
        const float a = Floor(StoreFloat(double(y) / 100));
        b = StoreFloat(2 - double(a) + double(Floor(StoreFloat(double(a) / 4))));
    }
    float yearTerm;
    if (y >= 0) {
        yearTerm = StoreFloat(double(Floor(StoreFloat(double(365.25f) * y))) - 694025.0);
    } else {
        // For a whole negative y, truncating after taking off 0.75 equals the floor of 365.25 * y:
        // -1 gives -366 and -4 gives -1461.
        yearTerm = StoreFloat(double(Truncate(StoreFloat(double(365.25f) * y - double(0.75f)))) - 694025.0);
    }
    const float monthTerm = Floor(StoreFloat(double(30.6001f) * m + double(30.6001f)));
    context.dayNumber = StoreFloat(double(b) + yearTerm + monthTerm + (double(context.day) - 0.5));
}

void DateFromDayNumber(AstroContext& context) {
    const float d0 = StoreFloat(double(context.dayNumber) + 0.5);
    float i = Floor(d0);
    float f = StoreFloat(double(d0) - i);  // fraction of the day since 0h
    if (f == 1) {
        f = 0;
        i = StoreFloat(double(i) + 1);
    }
    if (i > -115860.0) {  // 1582 October 15 or later: Gregorian
        const float a = StoreFloat(double(Floor(StoreFloat(double(i) / double(36524.25f) + 0.99835726))) + 14);
        i = StoreFloat(double(i) + 1 + a - double(Floor(StoreFloat(double(a) / 4))));
    }
    // Day number 36525 arrives here as i = 36538 and f = 0.5. Then k = 100, l = 36525, g = 429 and
    // e = 14, so the day is 429 - 428 + 0.5 = 1.5, and the corrections below make it month 1 of
    // 2000.
    const float k = Floor(StoreFloat(double(i) / double(365.25f) + double(0.802601f)));
    const float l = Floor(StoreFloat(double(365.25f) * k + double(0.750001f)));
    const float g = StoreFloat(double(i) - l + 416);
    const float e = Floor(StoreFloat(double(g) / double(30.6001f)));
    context.month = StoreFloat(double(e) - 1);
    context.day = StoreFloat(double(g) - double(Floor(StoreFloat(double(30.6001f) * e))) + f);
    context.year = StoreFloat(double(k) + 1899);
    if (e > 13.5f) context.month = StoreFloat(double(e) - 13);
    if (context.month < 2.5f) context.year = StoreFloat(double(k) + 1900);
    if (context.year < 1) context.year = StoreFloat(double(context.year) - 1);  // no year 0
}

float ZeroHourDayNumber(const AstroContext& context) {
    // A fresh context has dayNumberCurrent at 0, so the day number is computed anew and the
    // caller's record stays untouched.
    AstroContext scratch;
    SetWorkingDate(scratch, {context.month, Floor(context.day), context.year});
    DayNumberFromDate(scratch);
    return scratch.dayNumber;
}

Sexagesimal SplitSexagesimal(float value) {
    // The sign is dropped here, so a caller that needs it must keep it.
    const float a = std::fabs(value);
    Sexagesimal parts;
    parts.whole = Floor(a);
    const float r = StoreFloat((double(a) - parts.whole) * 60);
    parts.minutes = Floor(r);
    parts.seconds = StoreFloat(double(Floor(StoreFloat((double(r) - parts.minutes) * 600 + 0.5))) / 10);
    return parts;
}

}  // namespace vesperin
