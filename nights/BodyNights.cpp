#include "nights/BodyNights.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "astro/Angles.h"
#include "astro/Constants.h"
#include "astro/Calendar.h"
#include "ephemeris/TopocentricMoon.h"

namespace vesperin {
namespace {

// The most a body's place moves across the sky by itself, radians a day:
// the Moon's 13 degrees and its parallax swinging with the Earth's turning,
// and Mercury's 2 degrees, with room.
constexpr double kMoonOwnRadiansPerDay = 0.4;
constexpr double kPlanetOwnRadiansPerDay = 0.05;

// The spans of [0, windowHours) above, from a window's crossings (Julian Dates UT).
std::vector<Interval> SpansAbove(const CrossingSeries& series, double startJdUt, double windowHours) {
    std::vector<Interval> spans;
    std::optional<double> since;
    if (series.aboveAtStart) since = 0;
    for (const Crossing& c : series.crossings) {
        const double hours = std::clamp((c.time - startJdUt) * kHoursPerDay, 0.0, windowHours);
        if (c.rising) {
            since = hours;
        } else if (since) {
            spans.push_back({*since, hours});
            since.reset();
        }
    }
    if (since) spans.push_back({*since, windowHours});
    return spans;
}

const Interval* Longest(const std::vector<Interval>& spans) {
    const Interval* longest = nullptr;
    for (const Interval& span : spans) {
        if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
    }
    return longest;
}

// The Moon's figures: its illuminated fraction and elongation, geocentric.
PlanetFigures MoonFigures(const SkyNodes& nodes, double jdUt) {
    PlanetFigures f;
    f.illuminatedFraction = MoonIlluminatedFraction(nodes, jdUt);
    f.elongationDegrees = MoonElongationDegrees(nodes, jdUt, f.east);
    const Spherical moon = ToSpherical(MoonAt(nodes, jdUt).place);
    f.diameterArcseconds = 2 * std::asin(kMoonRadiusKm / moon.distance) * kRadiansToDegrees * 3600;
    f.phaseAngleDegrees = std::acos(std::clamp(2 * f.illuminatedFraction - 1, -1.0, 1.0)) * kRadiansToDegrees;
    return f;
}

}  // namespace

std::vector<Interval> SunBelowBrightBodyLimit(const SkyNodes& nodes, const SiteFrame& site, double startJdUt,
                                              double windowHours) {
    const CrossingSeries sun =
        SunAltitudeCrossings(nodes, site, kBrightBodySunDegrees, startJdUt, startJdUt + windowHours / kHoursPerDay);
    return AtWholeMinutes(Complement(SpansAbove(sun, startJdUt, windowHours)));
}

BrightBodySky PrepareBrightBodies(const SkyNodes& nodes, const SiteFrame& site,
                                  const std::vector<TargetWindow>& windows, bool planets) {
    BrightBodySky shared;
    if (planets) shared.earth = BuildEarthNodes(nodes);
    shared.sunDown.reserve(windows.size());
    for (const TargetWindow& window : windows) {
        shared.sunDown.push_back(SunBelowBrightBodyLimit(nodes, site, JulianDateFromDayNumber(window.start),
                                                         (window.end - window.start) * kHoursPerDay));
    }
    return shared;
}

TargetPlan SolveBodyTarget(const SkyNodes& nodes, const BrightBodySky& shared, const SiteFrame& site,
                           const std::vector<TargetWindow>& windows, const TargetPlace& target,
                           const PlanOptions& options) {
    const bool moon = target.kind == TargetKind::Moon;
    TargetPlan plan;
    plan.target = target;
    plan.limitDegrees = target.wishes.minAltitudeDegrees.value_or(LimitAltitudeDegrees(options));
    std::optional<PlanetNodes> planet;
    if (!moon) planet = BuildPlanetNodes(target.planet, nodes, shared.earth);
    std::optional<AltitudeLimit> horizon;
    if (options.horizon) horizon = MakeAltitudeLimit(*options.horizon, plan.limitDegrees);
    auto altitude = [&](double jdUt) {
        return (moon ? MoonAltitude(nodes, site, jdUt) : PlanetAltitude(*planet, site, jdUt)) * kRadiansToDegrees;
    };
    for (std::size_t n = 0; n < windows.size(); ++n) {
        const TargetWindow& window = windows[n];
        const double startJd = JulianDateFromDayNumber(window.start);
        const double endJd = JulianDateFromDayNumber(window.end);
        const double windowHours = (window.end - window.start) * kHoursPerDay;
        const Night& night = *window.night;
        TargetNight result;
        const CrossingSeries above = moon ? MoonAltitudeCrossings(nodes, site, plan.limitDegrees, startJd, endJd)
                                          : PlanetAltitudeCrossings(*planet, site, plan.limitDegrees, startJd, endJd);
        const std::vector<Interval>& dark = shared.sunDown[n];
        result.high = WithoutSlivers(Intersection(AtWholeMinutes(SpansAbove(above, startJd, windowHours)), dark));
        if (horizon) {
            // Of those spans, the profile's open sky at its moving azimuth; rounded alike.
            const auto direction = [&](double hours) {
                const double jd = startJd + hours / kHoursPerDay;
                const HorizontalPlace p = moon ? MoonHorizontal(nodes, site, jd) : PlanetHorizontal(*planet, site, jd);
                return SkyDirection{p.altitudeRadians, p.azimuthRadians};
            };
            const std::vector<Interval> aboveLimit = result.high;
            result.high = WithoutSlivers(AtWholeMinutes(
                MovingOpenSkySpans(direction, site.sinLatitude, site.cosLatitude,
                                   moon ? kMoonOwnRadiansPerDay : kPlanetOwnRadiansPerDay, *horizon, aboveLimit)));
            result.hidden = Difference(aboveLimit, result.high);
            result.hiddenHours = TotalHours(result.hidden);
            for (int i = 0;; ++i) {
                const double hours = std::min(i * kMoonSampleHours, windowHours);
                const HorizonLimit at = LimitAt(*options.horizon, direction(hours).azimuthRadians * kRadiansToDegrees);
                result.horizonSamples.push_back({std::max(plan.limitDegrees, at.lowerDegrees), at.upperDegrees});
                if (hours == windowHours) break;
            }
        }
        result.highHours = TotalHours(result.high);
        // The Moon has no moon-free time; a planet's is its high time with the moon down.
        if (!moon) {
            result.moonFree = WithoutSlivers(Difference(result.high, night.moonUp));
            result.moonFreeHours = TotalHours(result.moonFree);
            if (const Interval* longest = Longest(result.moonFree)) result.longest = *longest;
        } else if (const Interval* longest = Longest(result.high)) {
            result.longest = *longest;
        }
        if (moon) {
            for (int i = 0;; ++i) {
                const double hours = std::min(i * kMoonSampleHours, windowHours);
                result.altitudeSamplesDegrees.push_back(altitude(startJd + hours / kHoursPerDay));
                if (hours == windowHours) break;
            }
        } else {
            // A planet for the chart: its place at the window's ends, moving
            // evenly between them (its path bends by well under a minute of
            // arc in a day), and the Earth turning under it; its parallax
            // (half a minute of arc at most, for Venus) left out.
            const SkyInstant first = PlanetAt(*planet, startJd);
            const Spherical from = ToSpherical(first.place);
            const Spherical to = ToSpherical(PlanetAt(*planet, endJd).place);
            const double days = endJd - startJd;
            result.declinationRadians = from.declination;
            result.hourAngleAtStartRadians = first.siderealRadians + site.longitudeRadians - from.rightAscension;
            result.declinationRadiansPerDay = (to.declination - from.declination) / days;
            result.rightAscensionRadiansPerDay =
                std::remainder(to.rightAscension - from.rightAscension, kTwoPi) / days;
            result.sinLatitude = site.sinLatitude;
            result.cosLatitude = site.cosLatitude;
        }
        const double middleJd = (startJd + endJd) / 2;
        const double transit = moon ? MoonTransit(nodes, site, middleJd) : PlanetTransit(*planet, site, middleJd);
        if (transit >= startJd && transit < endJd) {
            result.transitHours = (transit - startJd) * kHoursPerDay;
            result.transitAltitudeDegrees = altitude(transit);
        }
        // Its extremes over the whole window: at its ends, or at a transit,
        // upper or lower (half a day from the upper, near enough for a body
        // that moves slowly against the Earth's turning).
        const double transitHours = (transit - startJd) * kHoursPerDay;
        result.highestDegrees = -90;
        result.lowestDegrees = 90;
        for (const double hours : {0.0, windowHours, transitHours, transitHours - 12, transitHours + 12}) {
            if (hours < 0 || hours > windowHours) continue;
            const double at = altitude(startJd + hours / kHoursPerDay);
            result.highestDegrees = std::max(result.highestDegrees, at);
            result.lowestDegrees = std::min(result.lowestDegrees, at);
        }
        // The highest while the sun is 6 degrees down: at an end of a dark
        // span or at the transit inside one.
        for (const Interval& span : dark) {
            double best = std::max(altitude(startJd + span.begin / kHoursPerDay), altitude(startJd + span.end / kHoursPerDay));
            if (result.transitHours && *result.transitHours >= span.begin && *result.transitHours <= span.end) {
                best = std::max(best, result.transitAltitudeDegrees);
            }
            if (!result.highestDarkDegrees || best > *result.highestDarkDegrees) result.highestDarkDegrees = best;
        }
        if (const Interval* widest = Longest(result.high)) {
            const double middle = startJd + (widest->begin + widest->end) / 2 / kHoursPerDay;
            result.figures = moon ? MoonFigures(nodes, middle) : PlanetFiguresAt(*planet, middle);
            if (!moon) {
                result.moonSeparationDegrees =
                    MoonSeparationDegrees(TopocentricMoon(nodes, site, middle), PlanetAt(*planet, middle).place);
            }
        }
        plan.nights.push_back(std::move(result));
    }
    // Its reach over the plan's nights in its own darkness (the sun 6
    // degrees down): a planet high by day only is no target of these nights.
    const auto any = [&](double degrees) {
        return std::any_of(plan.nights.begin(), plan.nights.end(), [&](const TargetNight& n) {
            return n.highestDarkDegrees && *n.highestDarkDegrees >= degrees;
        });
    };
    plan.reach = any(plan.limitDegrees) ? TargetReach::Reaches : any(0) ? TargetReach::NeverReaches : TargetReach::NeverRises;
    if (horizon) plan.reach = ReachWithHorizon(plan.reach, plan.nights);
    if (!moon && !windows.empty()) {
        plan.events = PlanetEvents(*planet, nodes, JulianDateFromDayNumber(windows.front().start),
                                   JulianDateFromDayNumber(windows.back().end));
    }
    return plan;
}

}  // namespace vesperin
