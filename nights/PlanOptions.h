#pragma once
// What a night plan is asked for: how its nights are made, on which clock,
// for which targets. What is written of it is outputs/PlanExports.h.

#include <optional>
#include <string>
#include <vector>

#include "civil/CivilZone.h"
#include "ephemeris/SkyEvents.h"
#include "horizon/HorizonProfile.h"
#include "moonlight/SkyBrightness.h"
#include "targets/TargetPlace.h"

namespace vesperin {

// Moon avoidance for imaging: a target's moonlit time counts only while it
// stands at least distanceDegrees / (1 + (A / widthDays)^2) from the moon, A
// the days from the nearest full moon.
struct MoonAvoidance {
    double distanceDegrees = 15;
    double widthDays = 6;
};

// The schedule of the run's nights for its targets (schedule/Schedule.h).
struct ScheduleOptions {
    int minBlockMinutes = 30;              // no block shorter, but a night's last
    std::optional<int> flipPauseMinutes;   // kept free either side of a target's transit
    int switchCostMinutes = 5;             // lost at a change of target
};

struct PlanOptions {
    // The events as MOON.DAT and SUN.DAT hold them, in the files' zone, with
    // astronomical twilight: the classic printout.
    bool asFiled = false;
    // The sun's centre altitude that ends twilight.
    TwilightKind twilight = TwilightKind::Astronomical;
    // A zone's civil time instead of the files' zone: each window runs from
    // civil noon to civil noon, 23 or 25 hours on a night the clocks change.
    std::optional<CivilZone> civilZone;
    // The ! mark on nights whose filed events differ from the solved ones:
    // for files that may come from elsewhere.
    bool crossCheck = true;
    // The targets, and how high they must stand: at or above
    // minAltitudeDegrees, or instead at or below maxAirmass.
    std::vector<TargetPlace> targets;
    double minAltitudeDegrees = 30;
    std::optional<double> maxAirmass;
    // The observer's horizon: a target counts as high only in its open sky.
    // The sun's and the moon's events stay at the true horizon.
    std::optional<HorizonProfile> horizon;
    // Moonlit dark time still good: the moon brightens the sky at the point
    // (the target, or the zenith) by at most this many magnitudes.
    double moonBrighteningLimit = 0.3;
    SkyConditions sky;  // extinction and the dark sky's zenith brightness
    std::optional<MoonAvoidance> moonAvoidance;
    // The same for targets shot through narrowband filters, which the moon
    // spoils far less: a wide distance at full moon that shrinks fast.
    double narrowbandBrighteningLimit = 1.5;
    MoonAvoidance narrowbandAvoidance{60, 7};
    std::optional<ScheduleOptions> schedule;  // asked for: the targets scheduled
};

// The options by which a target's moonlit time is judged: the plan's, or
// for a narrowband target the narrowband limits in their place.
PlanOptions MoonRulesFor(const PlanOptions& options, const TargetPlace& target);

// A twilight kind from its name (TwilightKindName); false for any other text.
bool ParseTwilightKind(const std::string& name, TwilightKind& kind);

}  // namespace vesperin
