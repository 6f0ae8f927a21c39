#include "moon/MoonSearch.h"

#include <cmath>

#include "astro/Angles.h"
#include "astro/Obliquity.h"
#include "astro/RiseSet.h"
#include "astro/SiderealTime.h"
#include "moon/LunarPosition.h"

namespace vesperin {
namespace {

constexpr float kRefraction = 0.0098902f;      // Radians at the horizon
constexpr float kMoonEarthRadii = 0.27249f;    // moon's radius over the earth's
constexpr float kNearMidnightLate = 23.5f;     // Hours UT
constexpr float kNearMidnightEarly = 0.5f;
constexpr float kHalfMinute = 0.008333f;       // Hours, so that minutes round
constexpr int kPasses = 2;

bool NearMidnight(float universalHours) {
    return universalHours > kNearMidnightLate || universalHours < kNearMidnightEarly;
}

float GreenwichSidereal(float localSidereal, float longitudeHours) {
    return StoreFloat(double(localSidereal) - longitudeHours);
}

}  // namespace

float MoonVerticalShift(float parallaxRadians) {
    const double parallax = parallaxRadians;
    return StoreFloat((double(kRefraction) - parallax) + double(kMoonEarthRadii) * std::sin(parallax));
}

MoonGeometry EvaluateMoonGeometry(AstroContext& context) {
    LunarPosition(context);
    Nutation(context);

    context.verticalShift = MoonVerticalShift(context.moonParallax);

    // The nutation makes the longitude apparent; it may lie a little outside
    // one turn, which the conversion does not mind.
    context.eclipticLongitude = StoreFloat(double(DegToRad(context.nutationInLongitude)) + context.moonLongitude);
    context.eclipticLatitude = context.moonLatitude;
    EclipticToEquatorial(context);
    context.rightAscensionHours = RadToDeg(StoreFloat(double(context.rightAscension) / 15.0f));

    MoonGeometry geometry;
    geometry.status = RiseSetGeometry(context);
    geometry.riseSiderealTime = context.riseSiderealTime;
    geometry.setSiderealTime = context.setSiderealTime;
    geometry.riseAzimuth = context.riseAzimuth;
    geometry.setAzimuth = context.setAzimuth;
    return geometry;
}

EventStatus MoonEventSearch(AstroContext& context, float longitudeDegrees, MoonEvents& events) {
    const float savedDay = context.day;
    context.day = StoreFloat(double(savedDay) + 0.5f);

    // Noon UT: the day number comes from the date, and the nutation and
    // obliquity of this evaluation serve the whole date.
    MoonGeometry geometry = EvaluateMoonGeometry(context);
    if (geometry.status != EventStatus::BothEvents) return geometry.status;

    const float longitudeHours = StoreFloat(double(longitudeDegrees) / 15.0f);
    float riseGreenwich = WrapRange(GreenwichSidereal(geometry.riseSiderealTime, longitudeHours), 24);
    float setGreenwich = WrapRange(GreenwichSidereal(geometry.setSiderealTime, longitudeHours), 24);

    events.riseNearMidnight = 0;
    events.setNearMidnight = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        context.day = savedDay;
        // The first conversion of the date fixes its sidereal time at 0h UT
        // and leaves the 0h UT day number in the context.
        const float riseUniversal = SiderealToUniversalTime(context, riseGreenwich);
        if (NearMidnight(riseUniversal)) events.riseNearMidnight = 1;
        const float setUniversal = SiderealToUniversalTime(context, setGreenwich);
        if (NearMidnight(setUniversal)) events.setNearMidnight = 1;
        const float baseDayNumber = context.dayNumber;

        // dayNumberCurrent is set, so these instants are used as written.
        context.dayNumber = StoreFloat(double(baseDayNumber) + double(riseUniversal) / 24.0f);
        geometry = EvaluateMoonGeometry(context);
        if (geometry.status != EventStatus::BothEvents) return geometry.status;
        events.riseAzimuth = geometry.riseAzimuth;
        riseGreenwich = GreenwichSidereal(geometry.riseSiderealTime, longitudeHours);

        context.dayNumber = StoreFloat(double(baseDayNumber) + double(setUniversal) / 24.0f);
        geometry = EvaluateMoonGeometry(context);
        if (geometry.status != EventStatus::BothEvents) return geometry.status;
        events.setAzimuth = geometry.setAzimuth;
        setGreenwich = GreenwichSidereal(geometry.setSiderealTime, longitudeHours);

        riseGreenwich = WrapRange(riseGreenwich, 24);
        setGreenwich = WrapRange(setGreenwich, 24);
    }
    context.day = savedDay;

    // Not wrapped again: the conversion may receive up to 24 plus half a minute.
    SiderealToUniversalTime(context, StoreFloat(double(riseGreenwich) + kHalfMinute));
    events.riseHour = context.utHours;
    events.riseMinute = context.utMinutes;
    SiderealToUniversalTime(context, StoreFloat(double(setGreenwich) + kHalfMinute));
    events.setHour = context.utHours;
    events.setMinute = context.utMinutes;
    return EventStatus::BothEvents;
}

}  // namespace vesperin
