#pragma once
// The run of sunrise: sunrise and sunset for every date of the run in
// INITAL.DAT, filed under local dates, and SUN.DAT.

#include "astro/AstroContext.h"
#include "files/EventTable.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/RunError.h"
#include "runs/DayLoop.h"

namespace vesperin {

// Searches the dates of day indices 0 up to dayCount and files their events
// into table (which starts all 0). A date whose search finds no complete
// result files nothing.
void ComputeSunEvents(const RunParameters& values, AstroContext& context, const DayProgress& progress,
                      EventTable& table);

// Computes the run and adds SUN.DAT to the run's files; the table is left in `table`.
void StageSunDays(const RunParameters& values, AstroContext& context, const DayProgress& progress, FileSet& runFiles,
                  EventTable& table);

}  // namespace vesperin
