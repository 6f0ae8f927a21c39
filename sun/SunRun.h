#pragma once
// The run of the sunrise program: the parameters from INITAL.DAT, sunrise and
// sunset for every date of the run filed under local dates, and SUN.DAT.

#include "astro/AstroContext.h"
#include "console/Console.h"
#include "console/ErrorReport.h"
#include "plan/DataFiles.h"
#include "plan/EventTable.h"

namespace vesperin {

// The event table has slots 0 to 400; a longer run is refused before any date
// is computed.
inline constexpr float kLargestDayCount = 400;

// Checks what the reader cannot: that the run fits the event table.
bool CheckInitialValues(const InitialValues& values, RunError& error);

// The calculation screen and the day loop: searches the dates of day indices
// 0 up to dayCount, files their events into table (which starts all 0) and
// shows the date of the next pass on row 10. A date whose search finds no
// complete result files nothing.
void ComputeSunEvents(const InitialValues& values, AstroContext& context, Console& console, EventTable& table);

// The whole program in the current directory; gives the exit status.
int RunSunrise(Console& console);

}  // namespace vesperin
