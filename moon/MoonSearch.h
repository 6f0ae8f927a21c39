#pragma once
// Moonrise and moonset of one UT date: an evaluation at noon UT, then two
// refinement passes at the estimated instants of the events.

#include "astro/AstroContext.h"

namespace vesperin {

// The results of the search, kept by the caller for the whole run. Fields the
// search does not reach keep their previous contents.
struct MoonEvents {
    float riseHour = 0;    // whole Hours UT (the day loop makes them local)
    float riseMinute = 0;  // whole minutes
    float riseAzimuth = 0;  // Radians
    float riseNearMidnight = 0;  // 1 when an estimate lay within half an hour of 0h UT
    float setHour = 0;
    float setMinute = 0;
    float setAzimuth = 0;
    float setNearMidnight = 0;
};

// How far the moon's centre stands below the geometric horizon when its upper
// limb appears (Radians): refraction plus semi-diameter, less the parallax.
float MoonVerticalShift(float parallaxRadians);

// One evaluation of the moon's rising geometry at the context's dayNumber.
struct MoonGeometry {
    EventStatus status = EventStatus::BothEvents;
    float riseSiderealTime = 0;  // local sidereal Hours
    float setSiderealTime = 0;
    float riseAzimuth = 0;  // Radians
    float setAzimuth = 0;
};

// Lunar position, nutation (once per date), vertical shift from the parallax,
// equatorial coordinates and the rising geometry at dayNumber.
MoonGeometry EvaluateMoonGeometry(AstroContext& context);

// Searches the working date (whole day, caches clear) at a site of the given
// longitude (degrees, west negative). After status BothEvents the context holds
// the date's 0h UT dayNumber and its whole day; after any other status the
// search stopped at the failing evaluation and `events` keeps its hours and
// minutes from before the call.
EventStatus MoonEventSearch(AstroContext& context, float longitudeDegrees, MoonEvents& events);

}  // namespace vesperin
