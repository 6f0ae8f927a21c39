#pragma once
// The instants at which an altitude crosses a given value, and astronomical
// twilight (the sun's centre 18 degrees below the horizon) over a window.

#include <functional>
#include <vector>

#include "astro/AstroContext.h"
#include "night/SkyAltitude.h"

namespace vesperin {

struct AltitudeCrossing {
    double dayNumber = 0;
    bool rising = false;  // above the target value afterwards
};

// Sampling step of the crossing search, days: the altitude of the sun moves
// at most 2.5 degrees in it.
inline constexpr double kCrossingSampleStep = 10.0 / 1440;
// The refinement stops when an iteration moves the instant by less than this.
inline constexpr double kCrossingTolerance = 1 * kSecondInDays;

// Every crossing of `target` by altitude(dayNumber) in [start, end), in time
// order. The window is sampled every kCrossingSampleStep; a sign change is
// refined by a safeguarded secant iteration, and a turning point close to the
// target is looked into, so a short dip below it is found as two crossings.
std::vector<AltitudeCrossing> FindAltitudeCrossings(const std::function<double(double)>& altitude, double start,
                                                    double end, double target);

struct TwilightWindow {
    bool darkAtStart = false;  // sun below -18 degrees at the window start
    std::vector<AltitudeCrossing> crossings;  // falling: twilight ends; rising: twilight starts
};

TwilightWindow AstronomicalTwilight(AstroContext& context, const Site& site, double start, double end);

}  // namespace vesperin
