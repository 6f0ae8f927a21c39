#pragma once
// Which moonlit dark hours are still good: at a point of the sky (the zenith,
// or a target) the moon brightens the sky by at most the plan's limit, and,
// with moon avoidance asked for, the point stands far enough from the moon
// for the moon's phase.

#include <array>
#include <optional>
#include <vector>

#include "ephemeris/SkyEvents.h"
#include "ephemeris/SkyNodes.h"
#include "ephemeris/TopocentricMoon.h"
#include "moonlight/SkyBrightness.h"
#include "nights/NightWindow.h"
#include "nights/PlanOptions.h"

namespace vesperin {

// The moon's light at an instant at a point of the sky, seen from the site.
struct MoonlightAt {
    double brighteningMagnitudes = 0;
    double skyMagnitude = 0;        // V mag per square arcsecond, with the moon
    double separationDegrees = 0;   // between the moon and the point
    double daysFromFullMoon = 0;    // its phase angle over the mean synodic rate, 12.19 degrees a day
    double moonAltitudeDegrees = 0;  // of its centre, topocentric, no refraction
    double pointZenithDegrees = 0;   // of the point, at most 90
};

// A point of the sky: a direction of date (true equator and equinox), or
// the zenith when none.
MoonlightAt MoonlightAtPoint(const SkyNodes& nodes, const SiteFrame& site, double jdUt,
                             const std::optional<Vector3>& direction, const SkyConditions& sky);
// The same with the moon's topocentric place at jdUt already worked out.
MoonlightAt MoonlightAtPoint(const SkyNodes& nodes, double jdUt, const MoonFromSite& moon,
                             const std::optional<Vector3>& direction, const SkyConditions& sky);

// Moon avoidance: the least distance from the moon, DIST / (1 + (A / WIDTH)^2),
// A the days from the nearest full moon, degrees.
double AvoidanceDegrees(const MoonAvoidance& avoidance, double daysFromFullMoon);

// Of the moonlit spans (hours from the window start at windowStartJd), the
// parts in which the moonlight at the point is within the options' limits,
// each change found to a few seconds. The scan steps over the hours in
// which a bound on how fast the moonlight changes leaves the verdict as it
// is; no span of a minute or more is missed.
std::vector<Interval> UsableMoonlit(const SkyNodes& nodes, const SiteFrame& site, double windowStartJd,
                                    const std::vector<Interval>& moonlit, const std::optional<Vector3>& direction,
                                    const PlanOptions& options);

}  // namespace vesperin
