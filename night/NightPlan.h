#pragma once
// The night plan: reads INITAL.DAT, MOON.DAT and SUN.DAT, works out each
// night from local noon to local noon, and gives a line per night and the
// contents of PLAN.TXT and PLAN.SVG.

#include <string>
#include <vector>

#include "astro/AstroContext.h"
#include "files/EventTable.h"
#include "night/NightWindow.h"
#include "files/RunError.h"
#include "night/NightPlanOptions.h"
#include "night/PlanInput.h"
#include "night/PlanText.h"

namespace vesperin {

// The calendar date and weekday of a 0h UT day number.
NightDate NightDateOf(float zeroHourDayNumber);

// Night k of the run, k from 0 to the day count less one: the window from
// local noon of date k to local noon of date k + 1, as UT day numbers.
struct NightWindowBounds {
    double start = 0;
    double end = 0;
};
NightWindowBounds WindowOf(const InitialValues& values, int night);

// Every night of the run, from the parameters and the two event tables. The
// context is the working record of the sun and moon routines.
std::vector<Night> ComputeNights(const InitialValues& parameters, const EventTable& moon, const EventTable& sun,
                                 AstroContext& context);

struct NightPlan {
    InitialValues parameters;
    NightDate firstDate;
    std::vector<Night> nights;
    std::vector<NightWindowBounds> windows;  // of each night, UT day numbers
    PlanLegend legend;
};

// The plan of the files in the current directory; false, with the reason,
// when a file cannot be read or does not fit the run (in a solved plan also
// when MOON.DAT or SUN.DAT belongs to another site or start date).
bool ReadNightPlan(const NightPlanOptions& options, NightPlan& plan, RunError& error);

}  // namespace vesperin
