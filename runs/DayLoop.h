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

// Searches and files one date: the context holds the date (whole day, caches
// clear), `slot` is its 0h day number less the first date's. Gives the
// search's status.
using DaySearch = std::function<EventStatus(AstroContext& context, float slot)>;

// Day indices 0 up to dayCount (at most to slot 400); the context takes the
// site's latitude and the first date.
void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayProgress& progress);

}  // namespace vesperin
