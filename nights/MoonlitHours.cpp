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
// The grid of a moonlit span's samples, hours; a change between two samples
// is then narrowed down to a few seconds. The scan steps over every cell in
// which the verdict cannot change (SteadyHours), up to kLongestStepHours.
constexpr double kSampleHours = 10.0 / 60;
constexpr double kBoundaryHours = 3.0 / 3600;
constexpr double kLongestStepHours = 3;
// Inside a cell whose ends agree, the shortest step of the search for a span
// between them: a span shorter than this may be missed, hours.
constexpr double kShortestStepHours = 1.0 / 60;

// How fast the moonlight at a point can change, to step over the hours in
// which the verdict cannot. The brightening is 2.5 log10(1 + r), r the
// moon's light over the dark sky's, so it changes by at most
// 1.0857 (1 - 10^(-0.4 dV)) |d ln r / dt| magnitudes an hour; ln r is a sum
// of terms in the separation, the phase, the distance, the moon's airmass
// and the point's, each bounded by its greatest slope times the greatest
// rate of its angle.
constexpr double kMagnitudesPerLn = 2.5 / 2.302585092994046;
constexpr double kExtinctionPerMagnitude = 0.4 * 2.302585092994046;  // ln of 10^0.4
// A zenith distance changes by at most the hour angle's rate times the
// cosine of the latitude plus the declination's rate, degrees an hour: a
// fixed point's hour angle at the Earth's turn (15.04 against the stars);
// the moon's slower, but its parallax turning adds up to 0.27 to it and to
// its declination's own 0.3.
constexpr double kTurnRate = 15.05;
constexpr double kMoonZenithExtraRate = 0.9;
// The moon's distance from a fixed point, degrees an hour: its motion
// against the stars (under 0.7) and its parallax turning with the Earth (0.27).
constexpr double kTargetSeparationRate = 1;
// The phase term's slope, 0.921 (0.026 + 1.6e-8 A^3) per degree at most (A =
// 180), times the phase angle's rate (under 0.65 degree an hour); the
// distance term's, 2 d ln(distance) / dt (under 0.0025 an hour).
constexpr double kPhaseAndDistancePerHour = 0.921 * (0.026 + 1.6e-8 * 180 * 180 * 180) * 0.65 + 0.0025;
// The phase angle over the synodic rate, days an hour, and the greatest
// slope of 1 / (1 + a^2), 2 a / (1 + a^2)^2 at a = 1 / sqrt 3.
constexpr double kDaysFromFullPerHour = 0.65 / kSynodicDegreesPerDay;
constexpr double kAvoidanceSlope = 0.6495;
// The scattering's slope in ln per degree of separation: the Mie term of 10
// degrees and beyond (ln 10 / 40) above the Rayleigh term's (under 0.012);
// within 10 degrees the Mie term of 1 / separation^2.
constexpr double kWideScatteringSlope = 2.302585092994046 / 40;
constexpr double kCloseSeparationDegrees = 10;
// The airmass's slope grows with the zenith distance up to here, degrees.
constexpr double kSteepestAirmassZenith = 81.83;

// The airmass's slope per degree of zenith distance, at most, within a
// zenith distance (their eq. 3 differentiated).
double AirmassSlopeWithin(double zenithDegrees) {
    const double z = std::min(zenithDegrees, kSteepestAirmassZenith) * kDegreesToRadians;
    const double s = std::sin(z);
    const double rest = 1 - 0.96 * s * s;
    return 0.96 * s * std::cos(z) / (rest * std::sqrt(rest)) * kDegreesToRadians;
}

struct SteadyBounds {
    double limitMagnitudes = 0;
    // 1 - 10^(-0.4 limit): the most of the brightening's rate below the limit.
    double belowLimitShare = 1;
    double extinction = 0;
    double cosLatitude = 1;
    bool zenith = false;  // the point is the zenith, else a fixed direction
    std::optional<MoonAvoidance> avoidance;
};

// The hours either side of a sample in which its verdict cannot change,
// from the bound that holds over a step of `stepHours` either side.
double SteadyWithin(const MoonlightAt& light, double avoidanceDegrees, const SteadyBounds& bounds, double stepHours) {
    const double pointZenithRate = kTurnRate * bounds.cosLatitude;
    const double moonZenithRate = pointZenithRate + kMoonZenithExtraRate;
    const double separationRate = bounds.zenith ? moonZenithRate : kTargetSeparationRate;
    double steady = stepHours;
    // The scattering's slope holds on one side of 10 degrees; within them
    // while the separation does not halve.
    const double separation = light.separationDegrees;
    double scatteringSlope = kWideScatteringSlope;
    steady = std::min(steady, std::fabs(separation - kCloseSeparationDegrees) / separationRate);
    if (separation < kCloseSeparationDegrees) {
        scatteringSlope = 4 / std::max(separation, 1e-6);
        steady = std::min(steady, separation / 2 / separationRate);
    }
    // The airmasses' slopes where the step may take the moon and the point.
    // The point's terms, ln(1 - e^(-cX)) + cX - ln X with c = 0.921 k, have
    // a slope in X between c / 2 and c.
    const double c = kExtinctionPerMagnitude * bounds.extinction;
    double airmassRate =
        AirmassSlopeWithin(90 - light.moonAltitudeDegrees + moonZenithRate * stepHours) * moonZenithRate;
    if (!bounds.zenith) {
        airmassRate += AirmassSlopeWithin(light.pointZenithDegrees + pointZenithRate * stepHours) * pointZenithRate;
    }
    const double lnRate = scatteringSlope * separationRate + kPhaseAndDistancePerHour + c * airmassRate;
    // Below the limit the brightening stays below it until it changes.
    const double share = light.brighteningMagnitudes <= bounds.limitMagnitudes ? bounds.belowLimitShare : 1;
    steady = std::min(steady, std::fabs(bounds.limitMagnitudes - light.brighteningMagnitudes) /
                                  (kMagnitudesPerLn * share * lnRate));
    if (bounds.avoidance) {
        const double avoidanceRate = kAvoidanceSlope * bounds.avoidance->distanceDegrees /
                                     bounds.avoidance->widthDays * kDaysFromFullPerHour;
        steady = std::min(steady, std::fabs(separation - avoidanceDegrees) / (separationRate + avoidanceRate));
    }
    return steady;
}

// The same at the best of a few steps: the bound of a shorter step is
// tighter (the airmasses' slopes grow toward the horizon).
double SteadyHours(const MoonlightAt& light, double avoidanceDegrees, const SteadyBounds& bounds) {
    double steady = 0;
    for (double step = kLongestStepHours; step >= kSampleHours && steady < step; step /= 2) {
        steady = std::max(steady, SteadyWithin(light, avoidanceDegrees, bounds, step));
    }
    return steady;
}

// A sample of the moonlight: its verdict and how long it holds either side.
struct MoonlightSample {
    double hours = 0;
    bool usable = false;
    double steadyHours = 0;
};

}  // namespace

MoonlightAt MoonlightAtPoint(const SkyNodes& nodes, const SiteFrame& site, double jdUt,
                             const std::optional<Vector3>& direction, const SkyConditions& sky) {
    return MoonlightAtPoint(nodes, jdUt, TopocentricMoon(nodes, site, jdUt), direction, sky);
}

MoonlightAt MoonlightAtPoint(const SkyNodes& nodes, double jdUt, const MoonFromSite& moon,
                             const std::optional<Vector3>& direction, const SkyConditions& sky) {
    // The phase angle at the moon, between the sun and the earth.
    const Vector3& moonKm = moon.geocentricKm;
    const Vector3 sunAu = SunAt(nodes, jdUt).place;
    const Vector3 toSun{sunAu[0] * kKilometresPerAu - moonKm[0], sunAu[1] * kKilometresPerAu - moonKm[1],
                        sunAu[2] * kKilometresPerAu - moonKm[2]};
    const Vector3 toEarth{-moonKm[0], -moonKm[1], -moonKm[2]};
    // Just risen by refraction the moon's centre may still be below the
    // geometric horizon: taken at it.
    const double moonZenith = SeparationDegrees(moon.topocentricKm, moon.zenith);
    MoonlightGeometry geometry;
    geometry.phaseAngleDegrees = SeparationDegrees(toSun, toEarth);
    // The zenith is the moon's zenith distance away, and at none itself.
    geometry.separationDegrees = direction ? MoonSeparationDegrees(moon, *direction) : moonZenith;
    geometry.moonZenithDegrees = std::min(moonZenith, 90.0);
    geometry.pointZenithDegrees = direction ? std::min(SeparationDegrees(*direction, moon.zenith), 90.0) : 0;
    const Vector3& t = moon.topocentricKm;
    geometry.moonDistanceKm = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const SkyBrightness brightness = SkyWithMoon(geometry, sky);
    return {brightness.brighteningMagnitudes, brightness.magnitude, geometry.separationDegrees,
            geometry.phaseAngleDegrees / kSynodicDegreesPerDay, 90 - moonZenith, geometry.pointZenithDegrees};
}

double AvoidanceDegrees(const MoonAvoidance& avoidance, double daysFromFullMoon) {
    const double a = daysFromFullMoon / avoidance.widthDays;
    return avoidance.distanceDegrees / (1 + a * a);
}

std::vector<Interval> UsableMoonlit(const SkyNodes& nodes, const SiteFrame& site, double windowStartJd,
                                    const std::vector<Interval>& moonlit, const std::optional<Vector3>& direction,
                                    const PlanOptions& options) {
    const bool avoiding = options.moonAvoidance && direction;
    const double limit = options.moonBrighteningLimit;
    const SteadyBounds bounds{limit, limit > 0 ? 1 - std::pow(10, -0.4 * limit) : 1, options.sky.extinction,
                              site.cosLatitude, !direction,
                              avoiding ? std::optional<MoonAvoidance>(options.moonAvoidance) : std::nullopt};
    const auto sample = [&](double hours) {
        const MoonlightAt light =
            MoonlightAtPoint(nodes, site, windowStartJd + hours / kHoursPerDay, direction, options.sky);
        // Moon avoidance is for a target; the zenith keeps its brightening alone.
        const double avoidance = avoiding ? AvoidanceDegrees(*options.moonAvoidance, light.daysFromFullMoon) : 0;
        const bool usable = light.brighteningMagnitudes <= options.moonBrighteningLimit &&
                            (!avoiding || light.separationDegrees >= avoidance);
        return MoonlightSample{hours, usable, SteadyHours(light, avoidance, bounds)};
    };
    // The change between two instants of different verdicts, by halving.
    const auto change = [&](double a, double b, bool atA) {
        while (b - a > kBoundaryHours) {
            const double m = (a + b) / 2;
            (sample(m).usable == atA ? a : b) = m;
        }
        return (a + b) / 2;
    };
    std::vector<Interval> spans;
    for (const Interval& span : moonlit) {
        MoonlightSample a = sample(span.begin);
        bool good = a.usable;
        double since = good ? span.begin : -1;
        const auto changeAt = [&](double at) {
            if (good) spans.push_back({since, at});
            else since = at;
            good = !good;
        };
        // The grid of kSampleHours from the span's start, as the sums fall:
        // a change is narrowed down within its grid cell, so that the
        // instants found do not depend on how far the scan stepped.
        double t = span.begin;
        while (t < span.end) {
            // Over the cells in which nothing can change, to the last grid
            // point the bound reaches (at least the next).
            const double reach = a.hours + a.steadyHours;
            if (reach >= span.end) break;
            double cellStart = t;
            double next = std::min(t + kSampleHours, span.end);
            while (next < span.end) {
                const double after = std::min(next + kSampleHours, span.end);
                if (after > reach) break;
                cellStart = next;
                next = after;
            }
            const MoonlightSample b = sample(next);
            if (b.usable != good) {
                changeAt(change(cellStart, next, good));
            } else if (cellStart == a.hours && a.steadyHours + b.steadyHours < next - cellStart) {
                // Both ends alike, but a span may lie between: stepped through
                // as the bound allows, a minute at least.
                MoonlightSample p = a;
                while (p.hours < next) {
                    const double at = std::min(p.hours + std::max(p.steadyHours, kShortestStepHours), next);
                    const MoonlightSample q = at == next ? b : sample(at);
                    if (q.usable != p.usable) changeAt(change(p.hours, q.hours, p.usable));
                    p = q;
                }
            }
            a = b;
            t = next;
        }
        if (good && span.end > since) spans.push_back({since, span.end});
    }
    return spans;
}

}  // namespace vesperin
