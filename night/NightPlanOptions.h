#pragma once
// How a night plan is made: from the solved sky (the default) or as the
// files hold it, with which twilight, in which civil time.

#include <optional>

#include "ephemeris/SkyEvents.h"
#include "night/CivilTime.h"

namespace vesperin {

struct NightPlanOptions {
    // The events as MOON.DAT and SUN.DAT hold them and astronomical twilight:
    // the classic printout, byte for byte.
    bool asFiled = false;
    // The sun's centre altitude that ends twilight (solved plans).
    TwilightKind twilight = TwilightKind::Astronomical;
    // Hours subtracted from UT for the plan's local time (solved plans);
    // INITAL.DAT's zone when empty. The files are read in their own zone.
    std::optional<double> zoneHours;
    // A zone's civil time instead (solved plans): each window runs from civil
    // noon to civil noon, 23 or 25 hours on a night the clocks change.
    std::optional<CivilZone> civilZone;
};

}  // namespace vesperin
