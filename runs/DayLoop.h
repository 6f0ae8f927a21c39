#pragma once
// The day loop of both runs: every date of the run from the first, one search
// per date filed under the date's slot, the working date stepped by its 0h
// day number and the date caches cleared. It shows nothing itself: a program
// with a screen hears of each date through DayProgress.

#include <functional>

#include "astro/AstroContext.h"

namespace vesperin {

// What the loop tells its screen, in this order for each date.
struct DayProgress {
    // The search stopped at a date without both events (the geometry's status).
    std::function<void(EventStatus)> searchStopped;
    // The working date has been stepped to the date of the next pass.
    std::function<void(const CalendarDate&)> nextDate;
};

// Searches the date the context holds (whole day after the first, caches
// clear) into the caller's record.
using DaySearch = std::function<EventStatus(AstroContext& context)>;

// Files the record of the date just searched under `slot`, its 0h day number
// less the first date's.
using DayFiling = std::function<void(float slot)>;

// Day indices 0 up to dayCount (at most to slot 400); the context takes the
// site's latitude and the first date.
void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayFiling& file, const DayProgress& progress);

}  // namespace vesperin
