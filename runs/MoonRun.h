#pragma once
// The calculating half of moonrise: one moon search per date of the run, the
// events filed under their local dates, the smoothing of times found close
// to 0h UT, and MOON.DAT.

#include "astro/AstroContext.h"
#include "files/EventTable.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/RunError.h"
#include "runs/DayLoop.h"

namespace vesperin {

// Searches every date of the run (day indices 0 up to dayCount) and files its
// events into `table`, which the caller starts all 0. A date whose search
// fails files only its -1 marker (never rises: rise time; an impossible
// calculation: set time) into its own slot.
void ComputeMoonEventTable(const RunParameters& parameters, AstroContext& context, const DayProgress& progress,
                           EventTable& table);

// Replaces each flagged time of slots 1 to dayCount - 1 that lies within 0.3
// hours of its right neighbour by a value from its two neighbours, in place
// and in increasing slot order. Where that value would reach 24 hours the
// neighbours straddle midnight and the date has no event of its own: the
// event's three cells are cleared instead.
void SmoothEventTable(EventTable& table, float dayCount);

// Computes and smooths the run and adds MOON.DAT to the run's files, to be
// committed with INITAL.DAT (and, for a whole plan, the files after it).
// The smoothed table is left in `table`.
void StageMoonDays(const RunParameters& parameters, AstroContext& context, const DayProgress& progress,
                   FileSet& runFiles, EventTable& table);

}  // namespace vesperin
