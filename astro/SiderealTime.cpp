/*
 * Turns Greenwich sidereal time into universal time by measuring from the sidereal time at 0h of
 * the working date. That starting value is computed on the date's first conversion and kept while
 * siderealCurrent is 1. A caller moving to another date must clear the flag, or the old month, day
 * and day number are written back over the new ones.
 */
#include "astro/SiderealTime.h"

#include "astro/Angles.h"
#include "astro/Calendar.h"

namespace vesperin {
namespace {

// Sidereal time at 0h UT of the working date, with the date's day number and
// the values to put back on every conversion.
void ComputeSiderealAtZeroUT(AstroContext& context) {
    context.savedMonth = context.month;
    context.savedDay = context.day;
    context.siderealCurrent = 1;

    // Forces a fresh day number even if a search has left its own instant in dayNumber.
    context.dayNumberCurrent = 0;
    DayNumberFromDate(context);
    context.savedDayNumber = context.dayNumber;

    // January 0 of the working year.
    context.month = 1;
    context.day = 0;
    context.dayNumberCurrent = 0;
    DayNumberFromDate(context);
    const float januaryZero = context.dayNumber;

    const float t = StoreFloat(double(januaryZero) / 36525.0);
    const float r = StoreFloat((double(2.581e-05f) * t + double(0.051262f)) * t + 6.6460656);
    const float u = StoreFloat((double(t) - (double(context.year) - 1900) / 100) * 2400);
    const float b = StoreFloat(24 - double(r) - u);
    // For 1990 January 1 the day difference is 1 and b about 17.37, giving -17.31; the caller adds
    // 24 to get 6.69 hours.
    context.siderealAtZeroUT = StoreFloat((double(context.savedDayNumber) - januaryZero) * double(0.0657098f) - b);
}

}  // namespace

float SiderealToUniversalTime(AstroContext& context, float siderealHours) {
    if (context.siderealCurrent != 1) ComputeSiderealAtZeroUT(context);
    if (context.siderealAtZeroUT < 0) context.siderealAtZeroUT = StoreFloat(double(context.siderealAtZeroUT) + 24);

    float t = StoreFloat(double(siderealHours) - context.siderealAtZeroUT);
    if (t < 0) t = StoreFloat(double(t) + 24);
    context.universalTime = StoreFloat(double(t) * 0.9972695677);

    const Sexagesimal parts = SplitSexagesimal(context.universalTime);
    context.utHours = parts.whole;
    context.utMinutes = parts.minutes;
    context.utSeconds = parts.seconds;

    // Needed after the first conversion, which leaves the context at January 0. The year is never
    // changed, so it is not saved.
    context.month = context.savedMonth;
    context.day = context.savedDay;
    context.dayNumber = context.savedDayNumber;
    return context.universalTime;
}

}  // namespace vesperin
