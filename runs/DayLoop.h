#pragma once
// The day loop of both runs: every date of the run from the first, one search
// per date filed under the date's slot, the working date stepped by its 0h
// day number and the date caches cleared. It shows nothing itself: a program
// with a screen hears of each date through DayProgress.
//
// A date's search depends on nothing but its date and the site: the caches
// it fills are cleared before the next date. So the dates are searched on a
// few threads at once, each with a context of its own that stands at the
// date as the one-thread loop would have it; the results are then filed and
// shown in date order on the calling thread, as the one-thread loop did.

#include <functional>

#include "astro/AstroContext.h"
#include "astro/Shares.h"

namespace vesperin {

// What the loop tells its screen, in this order for each date.
struct DayProgress {
    // The search stopped at a date without both events (the geometry's status).
    std::function<void(EventStatus)> searchStopped;
    // The working date has been stepped to the date of the next pass.
    std::function<void(const CalendarDate&)> nextDate;
};

// Searches date `index` of the run (0 for the first) into the caller's record
// for that index: the context holds the date (whole day after the first,
// caches clear). Called for several dates at once from several threads, each
// with its own context, so it keeps nothing but what it writes under `index`.
using DaySearch = std::function<EventStatus(AstroContext& context, int index)>;

// Files the record of date `index` under `slot`, its 0h day number less the
// first date's. Called in date order on the loop's calling thread.
using DayFiling = std::function<void(int index, float slot)>;

// Day indices 0 up to dayCount (at most to slot 400); the context takes the
// site's latitude and the first date; `helpers` and `threads` as InShares
// takes them.
void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayFiling& file, const DayProgress& progress, int threads = 0,
                ShareThreads* helpers = nullptr);

}  // namespace vesperin
