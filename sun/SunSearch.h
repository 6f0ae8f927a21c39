#pragma once
// Sunrise and sunset of one date: an evaluation at noon UT, then one
// refinement at each estimated event time.

#include "astro/AstroContext.h"

namespace vesperin {

// Radians the sun's centre lies below the geometric horizon at rising and
// setting (refraction and semi-diameter).
inline constexpr float kSunVerticalShift = 0.014593f;
// Universal times below this (Hours) can recur at the end of the UT day.
inline constexpr float kSunFlagLimit = 0.06552f;

struct SunEvents {
    // Status of the last evaluation made; the other fields carry a result
    // only when it is BothEvents.
    EventStatus status = EventStatus::BothEvents;
    float sunriseHour = 0;  // whole Hours UT
    float sunriseMinute = 0;  // whole minutes, seconds dropped
    float sunriseAzimuth = 0;  // Radians
    float sunriseFlag = 0;  // 1 when a UT of sunrise in the search lay below kSunFlagLimit
    float sunsetHour = 0;
    float sunsetMinute = 0;
    float sunsetAzimuth = 0;
    float sunsetFlag = 0;
};

// One evaluation of the sun at the context's dayNumber (brought up to date
// first): apparent place, then RiseSetGeometry with the context's
// latitudeRadians and verticalShift. The sidereal times and azimuths are left
// in the context.
EventStatus EvaluateSunGeometry(AstroContext& context);

// Searches the working date (whole day) at a site longitude in degrees, west
// negative. After a complete search the day is whole again, dayNumber is the
// date's 0h UT day number, and the date's caches are set.
SunEvents SunEventSearch(AstroContext& context, float longitude);

}  // namespace vesperin
