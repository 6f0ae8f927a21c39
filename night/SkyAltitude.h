#pragma once
// Altitudes of the sun and the moon at any instant, for the night plan. The
// places come from the project's solar and lunar routines, nutation and
// ecliptic-to-equatorial conversion; sidereal time and the altitude itself
// are worked out here in double precision at the exact instant.

#include "astro/Angles.h"
#include "astro/AstroContext.h"

namespace vesperin {

// Sun's centre 18 degrees below the horizon: the end of astronomical twilight.
inline constexpr double kAstronomicalTwilightAltitude = -18 * kDegreesToRadians;
// One day number step per day; a second as a fraction of a day.
inline constexpr double kSecondInDays = 1.0 / 86400;

struct Site {
    double longitudeDegrees = 0;  // west negative
    double latitudeRadians = 0;   // south negative
};

// Apparent Greenwich sidereal time in hours (0 to 24) at a day number (days
// since 1900 January 0.5, UT), with the nutation in longitude (degrees) and
// the true obliquity (degrees) of the instant.
double GreenwichSiderealHours(double dayNumber, double nutationInLongitudeDegrees, double trueObliquityDegrees);

// The sun's geometric longitude (radians, 0 to 2 pi) at any instant: the
// project's SolarLongitude at the whole day numbers (noon UT) on either side,
// interpolated, so the value moves smoothly with time instead of in the steps
// of a single-precision day number.
double SolarLongitudeAt(double dayNumber);

// Altitude of the sun's centre (radians, geometric, no refraction) at the
// site. The context serves as the working record of the conversion; its date
// caches are overwritten.
double SunAltitude(AstroContext& context, const Site& site, double dayNumber);

struct MoonSky {
    double altitude = 0;  // geocentric altitude of the centre, radians
    // Altitude of the centre at moonrise and moonset with the horizon of the
    // moonrise search: refraction and semi-diameter, less parallax.
    double horizon = 0;
    double illuminatedFraction = 0;  // 0 (new) to 1 (full)
    bool Up() const { return altitude > horizon; }
};

// The moon at the site and instant, from the project's lunar position.
MoonSky MoonAt(AstroContext& context, const Site& site, double dayNumber);

}  // namespace vesperin
