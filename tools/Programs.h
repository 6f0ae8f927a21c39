#pragma once
// The three programs of a run as their screens show them; each gives its exit
// status: 0 done, 1 a file or keyboard error (after its report).

#include "console/Console.h"
#include "console/DirectoryListing.h"
#include "night/PlanSettings.h"

namespace vesperin {

// The set-up dialog, then the moon's events for every date of the run.
int RunMoonrise(Console& console, DirectoryLister& lister);
// The sun's events for the run in INITAL.DAT.
int RunSunrise(Console& console);
// The night plan from the three files; `nowDayNumber` (UT) stamps PLAN.ICS.
int RunNightplan(Console& console, const PlanSettings& settings = {}, double nowDayNumber = 0);

}  // namespace vesperin
