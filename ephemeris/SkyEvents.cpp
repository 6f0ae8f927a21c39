#include "ephemeris/SkyEvents.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"

namespace vesperin {
namespace {

// Hour angle rate bound of the Sun and the Moon, radians per day: the
// Earth's rotation against the stars (they move eastward, which slows it).
constexpr double kHourAngleRate = kTwoPi * 1.0028;
// Added to the rate bound, radians per day: the Sun's greatest motion in
// declination (0.41 degree a day); the Moon's (6.6 degrees) and the change of
// its parallax in altitude (about a degree times the rotation).
constexpr double kSunExtraRate = 0.0075;
constexpr double kMoonExtraRate = 0.115 + 0.11;
// A planet's, generously: Mercury and Venus near inferior conjunction move
// by up to about 1.5 degrees a day.
constexpr double kPlanetExtraRate = 0.05;
// The search runs on the sine of the altitude, which keeps its sign changes
// and has no steeper slope. Its curvature within 20 degrees of the horizon
// is at most 1.9 hour-angle rate squared times the cosine of the latitude
// (1.5 from the altitude's own, 0.35 from the sine's bend); added for the
// declination's change and, for the Moon, its parallax (per day squared),
// generously.
constexpr double kSunExtraCurvature = 0.2;
constexpr double kMoonExtraCurvature = 3;
constexpr double kPlanetExtraCurvature = 0.5;
// Safety factor on the bounds.
constexpr double kBoundMargin = 1.1;

double Asin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }

// Sine of the Sun's altitude less that of the target altitude.
double SunSineAbove(const SkyNodes& nodes, const SiteFrame& site, double jdUt, double sinTarget) {
    return FromSite(SunAt(nodes, jdUt), site, 1 / kKilometresPerAu).sinAltitude - sinTarget;
}

// Sine of the Moon's altitude less that of its horizon. The semi-diameter
// (under 0.005 radian) and the horizon (under 0.015) by their series to the
// cube, good to 1e-10 radian.
double MoonSineAbove(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    const Topocentric moon = FromSite(MoonAt(nodes, jdUt), site, 1);
    const double x = kMoonRadiusKm / moon.distance;
    const double horizon = kMoonLimbHorizonDegrees * kDegreesToRadians - (x + x * x * x / 6);
    return moon.sinAltitude - (horizon - horizon * horizon * horizon / 6);
}

}  // namespace

Topocentric FromSite(const SkyInstant& instant, const SiteFrame& site, double unitsPerKm) {
    double s;
    double c;
    ::sincos(instant.siderealRadians + site.longitudeRadians, &s, &c);
    const double e = site.equatorialKm * unitsPerKm;
    Topocentric seen;
    seen.place = {instant.place[0] - e * c, instant.place[1] - e * s, instant.place[2] - site.polarKm * unitsPerKm};
    const auto& [x, y, z] = seen.place;
    seen.distance = std::sqrt(x * x + y * y + z * z);
    seen.sinAltitude = (site.cosLatitude * (x * c + y * s) + site.sinLatitude * z) / seen.distance;
    seen.zenith = {site.cosLatitude * c, site.cosLatitude * s, site.sinLatitude};
    return seen;
}

double TwilightAltitudeDegrees(TwilightKind kind) {
    switch (kind) {
    case TwilightKind::Astronomical: return -18;
    case TwilightKind::Nautical: return -12;
    case TwilightKind::Civil: return -6;
    }
    return -18;
}

const char* TwilightKindName(TwilightKind kind) {
    switch (kind) {
    case TwilightKind::Astronomical: return "astronomical";
    case TwilightKind::Nautical: return "nautical";
    case TwilightKind::Civil: return "civil";
    }
    return "astronomical";
}

SiteFrame MakeSiteFrame(const ObservingSite& site) {
    SiteFrame frame;
    const double latitude = site.latitudeDegrees * kDegreesToRadians;
    frame.longitudeRadians = site.longitudeDegrees * kDegreesToRadians;
    frame.sinLatitude = std::sin(latitude);
    frame.cosLatitude = std::cos(latitude);
    double xyz[3];
    eraGd2gc(ERFA_WGS84, 0, latitude, 0, xyz);
    frame.equatorialKm = xyz[0] / 1000;
    frame.polarKm = xyz[2] / 1000;
    const double rotation = kHourAngleRate * frame.cosLatitude;
    const double rotationSquared = kHourAngleRate * kHourAngleRate * frame.cosLatitude;
    frame.sunBounds = {kBoundMargin * (rotation + kSunExtraRate),
                       kBoundMargin * (1.9 * rotationSquared + kSunExtraCurvature)};
    frame.moonBounds = {kBoundMargin * (rotation + kMoonExtraRate),
                        kBoundMargin * (1.9 * rotationSquared + kMoonExtraCurvature)};
    frame.planetBounds = {kBoundMargin * (rotation + kPlanetExtraRate),
                          kBoundMargin * (1.9 * rotationSquared + kPlanetExtraCurvature)};
    return frame;
}

double SunAltitude(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    return Asin(FromSite(SunAt(nodes, jdUt), site, 1 / kKilometresPerAu).sinAltitude);
}

double MoonAboveHorizon(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    const Topocentric moon = FromSite(MoonAt(nodes, jdUt), site, 1);
    const double semiDiameter = Asin(kMoonRadiusKm / moon.distance);
    return Asin(moon.sinAltitude) - (kMoonLimbHorizonDegrees * kDegreesToRadians - semiDiameter);
}

CrossingSeries SunAltitudeCrossings(const SkyNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                    double startJdUt, double endJdUt) {
    const double level = std::sin(altitudeDegrees * kDegreesToRadians);
    return FindCrossings([&](double t) { return SunSineAbove(nodes, site, t, level); }, startJdUt, endJdUt,
                         site.sunBounds);
}

SkyWindow SolveSkyWindow(const SkyNodes& nodes, const SiteFrame& site, double startJdUt, double endJdUt,
                         TwilightKind twilight) {
    const double sinSunHorizon = std::sin(kSunHorizonDegrees * kDegreesToRadians);
    const double sinTwilight = std::sin(TwilightAltitudeDegrees(twilight) * kDegreesToRadians);
    SkyWindow window;
    window.startJdUt = startJdUt;
    window.endJdUt = endJdUt;
    const auto sun = FindLevelCrossings<2>([&](double t) { return SunSineAbove(nodes, site, t, 0); },
                                           {sinSunHorizon, sinTwilight}, startJdUt, endJdUt, site.sunBounds);
    window.sun = sun[0];
    window.twilight = sun[1];
    window.moon = FindCrossings([&](double t) { return MoonSineAbove(nodes, site, t); }, startJdUt, endJdUt,
                                site.moonBounds);
    return window;
}

}  // namespace vesperin
