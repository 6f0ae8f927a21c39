#include "nights/MoonlitHours.h"

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "ephemeris/TopocentricMoon.h"

namespace vesperin {
namespace {

// The moon's mean motion away from the sun, degrees a day.
constexpr double kSynodicDegreesPerDay = 360 / kSynodicMonthDays;
// Sampling of a moonlit span, hours; a change between samples is then
// narrowed down to a few seconds.
constexpr double kSampleHours = 10.0 / 60;
constexpr double kBoundaryHours = 3.0 / 3600;

}  // namespace

MoonlightAt MoonlightAtPoint(const SkyNodes& nodes, const SiteFrame& site, double jdUt,
                             const std::optional<Vector3>& direction, const SkyConditions& sky) {
    const MoonFromSite moon = TopocentricMoon(nodes, site, jdUt);
    const Vector3 point = direction.value_or(moon.zenith);
    // The phase angle at the moon, between the sun and the earth.
    const Vector3& moonKm = moon.geocentricKm;
    const Vector3 toSun{moon.sunAu[0] * kKilometresPerAu - moonKm[0], moon.sunAu[1] * kKilometresPerAu - moonKm[1],
                        moon.sunAu[2] * kKilometresPerAu - moonKm[2]};
    const Vector3 toEarth{-moonKm[0], -moonKm[1], -moonKm[2]};
    MoonlightGeometry geometry;
    geometry.phaseAngleDegrees = SeparationDegrees(toSun, toEarth);
    geometry.separationDegrees = MoonSeparationDegrees(moon, point);
    // Just risen by refraction the moon's centre may still be below the
    // geometric horizon: taken at it.
    const double moonZenith = SeparationDegrees(moon.topocentricKm, moon.zenith);
    geometry.moonZenithDegrees = std::min(moonZenith, 90.0);
    geometry.pointZenithDegrees = std::min(SeparationDegrees(point, moon.zenith), 90.0);
    const Vector3& t = moon.topocentricKm;
    geometry.moonDistanceKm = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const SkyBrightness brightness = SkyWithMoon(geometry, sky);
    return {brightness.brighteningMagnitudes, brightness.magnitude, geometry.separationDegrees,
            geometry.phaseAngleDegrees / kSynodicDegreesPerDay, 90 - moonZenith};
}

double AvoidanceDegrees(const MoonAvoidance& avoidance, double daysFromFullMoon) {
    const double a = daysFromFullMoon / avoidance.widthDays;
    return avoidance.distanceDegrees / (1 + a * a);
}

std::vector<Interval> UsableMoonlit(const SkyNodes& nodes, const SiteFrame& site, double windowStartJd,
                                    const std::vector<Interval>& moonlit, const std::optional<Vector3>& direction,
                                    const PlanOptions& options) {
    const auto usable = [&](double hours) {
        const MoonlightAt light =
            MoonlightAtPoint(nodes, site, windowStartJd + hours / kHoursPerDay, direction, options.sky);
        if (light.brighteningMagnitudes > options.moonBrighteningLimit) return false;
        // Moon avoidance is for a target; the zenith keeps its brightening alone.
        return !options.moonAvoidance || !direction ||
               light.separationDegrees >= AvoidanceDegrees(*options.moonAvoidance, light.daysFromFullMoon);
    };
    // The change between two samples of different verdicts, by halving.
    const auto change = [&](double a, double b, bool atA) {
        while (b - a > kBoundaryHours) {
            const double m = (a + b) / 2;
            (usable(m) == atA ? a : b) = m;
        }
        return (a + b) / 2;
    };
    std::vector<Interval> spans;
    for (const Interval& span : moonlit) {
        double t = span.begin;
        bool good = usable(t);
        double since = good ? t : -1;
        while (t < span.end) {
            const double next = std::min(t + kSampleHours, span.end);
            const bool nextGood = usable(next);
            if (nextGood != good) {
                const double at = change(t, next, good);
                if (good) spans.push_back({since, at});
                else since = at;
                good = nextGood;
            }
            t = next;
        }
        if (good && span.end > since) spans.push_back({since, span.end});
    }
    return spans;
}

}  // namespace vesperin
