#pragma once
// A planet's or the Moon's hours each night. They are bright: a body's
// window is the time it stands at or above the plan's limit while the sun is
// at least 6 degrees below the horizon (civil twilight ended), whatever
// twilight the plan's dark time ends with. Its place moves through the
// night, so its crossings are searched on its interpolated altitude, to a
// fraction of a second. Topocentric; refraction left out.

#include <vector>

#include "ephemeris/Planets.h"
#include "ephemeris/SkyEvents.h"
#include "ephemeris/SkyNodes.h"
#include "nights/NightWindow.h"
#include "nights/PlanOptions.h"
#include "nights/TargetNights.h"

namespace vesperin {

// The sun's centre below this is dark enough for a bright body, degrees.
inline constexpr double kBrightBodySunDegrees = -6;

// The spans of a window (hours from its start, `windowHours` long) in which
// the sun is at least 6 degrees below the horizon: a bright body's darkness,
// to be met with its altitude (and any other limit) by Intersection.
std::vector<Interval> SunBelowBrightBodyLimit(const SkyNodes& nodes, const SiteFrame& site, double startJdUt,
                                              double windowHours);

// What every planet and the Moon of a plan share, worked out once: the
// Earth for the planets, and each window's spans with the sun 6 degrees down.
struct BrightBodySky {
    EarthNodes earth;                            // empty without a planet
    std::vector<std::vector<Interval>> sunDown;  // one per window
};
BrightBodySky PrepareBrightBodies(const SkyNodes& nodes, const SiteFrame& site,
                                  const std::vector<TargetWindow>& windows, bool planets);

// The nights of a planet or the Moon at the site; the nodes cover the
// windows, and `shared` was prepared for them (with the planets, for a planet).
TargetPlan SolveBodyTarget(const SkyNodes& nodes, const BrightBodySky& shared, const SiteFrame& site,
                           const std::vector<TargetWindow>& windows, const TargetPlace& target,
                           const PlanOptions& options);

}  // namespace vesperin
