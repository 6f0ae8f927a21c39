#pragma once
// The nightplan program: reads INITAL.DAT, MOON.DAT and SUN.DAT, works out
// each night from local noon to local noon, prints one line per night and
// writes PLAN.TXT and PLAN.SVG.

#include <vector>

#include "astro/AstroContext.h"
#include "console/Console.h"
#include "plan/EventTable.h"
#include "report/NightWindow.h"
#include "report/PlanInput.h"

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
std::vector<Night> ComputeNights(const PlanParameters& parameters, const EventTable& moon, const EventTable& sun,
                                 AstroContext& context);

// The whole program in the current directory; gives the exit status.
int RunNightplan(Console& console);

}  // namespace vesperin
