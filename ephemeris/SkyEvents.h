#pragma once
// Sunrise and sunset, the twilight crossings and moonrise and moonset at a
// site, solved from the apparent topocentric altitude over a window of time.

#include "ephemeris/CrossingSolver.h"
#include "ephemeris/SkyNodes.h"

namespace vesperin {

// The sun's centre at sunrise and sunset, degrees (geometric altitude: the
// refraction and semi-diameter of the sunrise search in one figure).
inline constexpr double kSunHorizonDegrees = -0.836;
// The moon's upper limb at moonrise and moonset, degrees (refraction).
inline constexpr double kMoonLimbHorizonDegrees = -34.0 / 60;
// Mean radius of the Moon, km (IAU).
inline constexpr double kMoonRadiusKm = 1737.4;

// Twilight ends when the sun's centre sinks below this altitude.
enum class TwilightKind { Astronomical, Nautical, Civil };
double TwilightAltitudeDegrees(TwilightKind kind);  // -18, -12, -6
const char* TwilightKindName(TwilightKind kind);     // "astronomical", "nautical", "civil"

struct ObservingSite {
    double longitudeDegrees = 0;  // east positive, west negative
    double latitudeDegrees = 0;   // geodetic, south negative
};

// What the altitude routines need of a site, worked out once.
struct SiteFrame {
    double longitudeRadians = 0;
    double sinLatitude = 0;
    double cosLatitude = 0;
    double equatorialKm = 0;  // distance from the Earth's axis (WGS84, sea level)
    double polarKm = 0;       // height above the equatorial plane
    SearchBounds sunBounds;   // of the sun's altitude, radians
    SearchBounds moonBounds;  // of the moon's altitude over its horizon, radians
    SearchBounds planetBounds;  // of a planet's altitude, radians
};
SiteFrame MakeSiteFrame(const ObservingSite& site);

// A place of date (a SkyInstant, km or au) seen from the site, from one sine
// and cosine of the local sidereal angle: the vector from the site in the
// place's units (`unitsPerKm` of them to a kilometre), its length, the sine
// of its altitude, and the site's zenith, a unit vector of date.
struct Topocentric {
    Vector3 place{};
    double distance = 0;
    double sinAltitude = 0;
    Vector3 zenith{};
};
Topocentric FromSite(const SkyInstant& instant, const SiteFrame& site, double unitsPerKm);

// Topocentric altitude of the Sun's centre (radians, no refraction).
double SunAltitude(const SkyNodes& nodes, const SiteFrame& site, double jdUt);
// Topocentric altitude of the Moon's centre less that of its horizon
// (kMoonLimbHorizonDegrees less the topocentric semi-diameter), radians.
double MoonAboveHorizon(const SkyNodes& nodes, const SiteFrame& site, double jdUt);

// Every crossing of an altitude by the Sun's centre in [startJdUt, endJdUt)
// (above: higher); the nodes must cover the window.
CrossingSeries SunAltitudeCrossings(const SkyNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                    double startJdUt, double endJdUt);

// All events of a window [startJdUt, endJdUt), Julian Dates UT.
struct SkyWindow {
    double startJdUt = 0;
    double endJdUt = 0;
    CrossingSeries sun;       // above: the sun is up
    CrossingSeries twilight;  // above: not yet dark; a falling crossing ends twilight
    CrossingSeries moon;      // above: the moon is up
    bool DarkAtStart() const { return !twilight.aboveAtStart; }
};

// The nodes must cover the window.
SkyWindow SolveSkyWindow(const SkyNodes& nodes, const SiteFrame& site, double startJdUt, double endJdUt,
                         TwilightKind twilight);

}  // namespace vesperin
