#pragma once
// The Moon seen from a site, and the angle between two directions: the one
// geometry the moonlit hours, the targets' distance from the moon and the
// chart's moon share.

#include "ephemeris/SkyEvents.h"
#include "ephemeris/SkyNodes.h"

namespace vesperin {

// The Moon and the site's zenith at an instant, true equator and equinox of
// date, from one interpolation of the nodes.
struct MoonFromSite {
    Vector3 topocentricKm{};  // from the site to the Moon's centre
    Vector3 geocentricKm{};   // from the Earth's centre to the Moon's
    Vector3 zenith{};         // the site's zenith, a unit vector (geodetic)
};

// Given:   nodes covering jdUt (Julian Date UT); the site (sea level).
// Returns: the Moon from the site and the Earth's centre, the zenith.
MoonFromSite TopocentricMoon(const SkyNodes& nodes, const SiteFrame& site, double jdUt);

// The angle between two directions of any length, degrees, 0 to 180:
// atan2(|a x b|, a . b) (eraSepp), good at every angle.
double SeparationDegrees(const Vector3& a, const Vector3& b);

// The Moon's distance from a direction of date seen from the site, degrees.
double MoonSeparationDegrees(const MoonFromSite& moon, const Vector3& direction);

// The altitude of the Moon's centre, topocentric, no refraction, degrees.
double MoonAltitudeDegrees(const MoonFromSite& moon);

// A unit vector of a right ascension and declination (radians).
Vector3 DirectionOf(double rightAscensionRadians, double declinationRadians);

}  // namespace vesperin
