/*
 * Finds sunrise and sunset of one date in two rounds. The sun's position at noon UT gives first
 * estimates of both times; the position is then worked out again at each estimate, and the
 * improved sidereal times are converted to the final hours and minutes. All steps share the
 * AstroContext and overwrite its fields, so each result is copied out before the next evaluation
 * or conversion.
 */
#include "sun/SunSearch.h"

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "astro/Obliquity.h"
#include "astro/RiseSet.h"
#include "astro/SiderealTime.h"
#include "sun/SolarPosition.h"

namespace vesperin {

EventStatus EvaluateSunGeometry(AstroContext& context) {
    DayNumberFromDate(context);
    const float longitude = SolarLongitude(context.dayNumber);
    // Has to come before the sum below, which uses the nutation it leaves in the context.
    Nutation(context);
    // Nutation and aberration (0.00569 degrees) give the apparent longitude;
    // it is not wrapped.
    context.eclipticLongitude =
        StoreFloat(double(longitude) + (double(context.nutationInLongitude) - double(0.00569f)) * 0.01745329252);
    context.eclipticLatitude = 0;
    EclipticToEquatorial(context);
    context.rightAscensionHours = StoreFloat(double(context.rightAscension) * 3.819718634);
    return RiseSetGeometry(context);
}

SunEvents SunEventSearch(AstroContext& context, float longitude) {
    SunEvents events;
    const float wholeDay = context.day;
    context.day = StoreFloat(double(wholeDay) + 0.5);
    context.verticalShift = kSunVerticalShift;

    // Noon UT of the date; this evaluation fixes the date's nutation and obliquity.
    events.status = EvaluateSunGeometry(context);
    // Callers must test the status first: a later early return can leave flags and the sunrise
    // azimuth already filled in.
    if (events.status != EventStatus::BothEvents) return events;

    // East is positive. At -90.5 degrees this is -6.03 hours, so a local sidereal time of 20
    // becomes 26.03 and wraps to 2.03.
    const float longitudeHours = StoreFloat(double(longitude) / 15.0f);
    float rise = WrapRange(StoreFloat(double(context.riseSiderealTime) - longitudeHours), 24);
    float set = WrapRange(StoreFloat(double(context.setSiderealTime) - longitudeHours), 24);
    // Back to the whole day before the conversions, which work from 0h of the date.
    context.day = wholeDay;

    // The first conversion fixes the sidereal time at 0h UT of the date and
    // leaves the date's 0h day number in the context.
    const float riseEstimate = SiderealToUniversalTime(context, rise);
    if (riseEstimate < kSunFlagLimit) events.sunriseFlag = 1;
    const float setEstimate = SiderealToUniversalTime(context, set);
    if (setEstimate < kSunFlagLimit) events.sunsetFlag = 1;
    const float zeroHourDayNumber = context.dayNumber;

    // Hours become a fraction of a day: an estimate of 6 h adds 0.25.
    context.dayNumber = StoreFloat(double(zeroHourDayNumber) + double(riseEstimate) / 24);
    events.status = EvaluateSunGeometry(context);
    if (events.status != EventStatus::BothEvents) return events;
    events.sunriseAzimuth = context.riseAzimuth;
    rise = StoreFloat(double(context.riseSiderealTime) - longitudeHours);

    context.dayNumber = StoreFloat(double(zeroHourDayNumber) + double(setEstimate) / 24);
    events.status = EvaluateSunGeometry(context);
    if (events.status != EventStatus::BothEvents) return events;
    events.sunsetAzimuth = context.setAzimuth;
    set = StoreFloat(double(context.setSiderealTime) - longitudeHours);

    rise = WrapRange(rise, 24);
    set = WrapRange(set, 24);

    // The flag is not reset here, so it stays 1 if either the estimate or the final time was below
    // the limit. Hours and minutes are read before the sunset conversion replaces them.
    if (SiderealToUniversalTime(context, rise) < kSunFlagLimit) events.sunriseFlag = 1;
    events.sunriseHour = context.utHours;
    events.sunriseMinute = context.utMinutes;

    if (SiderealToUniversalTime(context, set) < kSunFlagLimit) events.sunsetFlag = 1;
    events.sunsetHour = context.utHours;
    events.sunsetMinute = context.utMinutes;

    events.status = EventStatus::BothEvents;
    return events;
}

}  // namespace vesperin
