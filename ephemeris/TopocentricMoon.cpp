/*
 * Takes the Moon's interpolated place to vectors seen from a site, from which separation and
 * altitude follow as angles.
 */
#include "ephemeris/TopocentricMoon.h"

#include <erfa.h>

#include <cmath>

#include "astro/Angles.h"

namespace vesperin {

MoonFromSite TopocentricMoon(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    const SkyInstant instant = MoonAt(nodes, jdUt);
    const Topocentric seen = FromSite(instant, site, 1);
    return {seen.place, instant.place, seen.zenith};
}

double SeparationDegrees(const Vector3& a, const Vector3& b) {
    // ERFA works on C arrays, hence the copies; a zero vector gives 0 degrees.
    double p[3] = {a[0], a[1], a[2]};
    double q[3] = {b[0], b[1], b[2]};
    return eraSepp(p, q) * kRadiansToDegrees;
}

double MoonSeparationDegrees(const MoonFromSite& moon, const Vector3& direction) {
    return SeparationDegrees(moon.topocentricKm, direction);
}

// Negative below the horizon: 100 degrees from the zenith is an altitude of -10.
double MoonAltitudeDegrees(const MoonFromSite& moon) { return 90 - SeparationDegrees(moon.topocentricKm, moon.zenith); }

Vector3 DirectionOf(double rightAscensionRadians, double declinationRadians) {
    double p[3];
    // Zero for both angles gives (1, 0, 0).
    eraS2c(rightAscensionRadians, declinationRadians, p);
    return {p[0], p[1], p[2]};
}

}  // namespace vesperin
