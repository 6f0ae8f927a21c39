/*
 * Runs the sunrise calculation from the initial values to the event file. RunSunrise reads and
 * checks the values, lets ComputeSunEvents fill the table date by date and writes the table once
 * at the end, so an error in the input stops it before any output file is written. The
 * AstroContext carries the current date from one pass of the loop to the next.
 */
#include "sun/SunRun.h"

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Angles.h"
#include "astro/RiseSet.h"
#include "sun/SunSearch.h"

namespace vesperin {

bool CheckInitialValues(const InitialValues& values, RunError& error) {
    // Exactly 400 passes, since day indices 0 to 400 fill the last slot.
    if (values.dayCount > kLargestDayCount) {
        error.message = "Day count above 400 in item 1";
        error.subject = kInitialFileName;
        return false;
    }
    return true;
}

void ComputeSunEvents(const InitialValues& values, AstroContext& context, Console& console, EventTable& table) {
    console.Clear();
    console.WriteLine("CALCULATING SUNRISE/SUNSET");
    console.MoveTo(10, 1);
    console.Write("NOW CALCULATING");

    context.latitudeRadians = values.latitudeRadians;
    SetWorkingDate(context, {values.month, values.day, values.year});

    float originDayNumber = 0;
    // The end is included: a day count of 14 makes 15 passes, one of 10.5 makes 11.
    for (float dayIndex = 0; dayIndex <= values.dayCount; dayIndex = float(double(dayIndex) + 1)) {
        const float zeroHour = ZeroHourDayNumber(context);
        if (dayIndex == 0) originDayNumber = zeroHour;

        const SunEvents events = SunEventSearch(context, values.longitude);
        if (events.status != EventStatus::BothEvents) console.WriteLine(RiseSetMessage(events.status));
        if (events.status == EventStatus::BothEvents) {
            // Whole days since the first date, so a date without events leaves its slot unfilled
            // and does not shift later ones.
            const float dateSlot = float(double(zeroHour) - originDayNumber);
            const UniversalEvent rise{events.sunriseHour, events.sunriseMinute, events.sunriseAzimuth,
                                      events.sunriseFlag};
            const UniversalEvent set{events.sunsetHour, events.sunsetMinute, events.sunsetAzimuth, events.sunsetFlag};
            FileEvent(table, EventKind::Rise, dateSlot, rise, values.zoneHours);
            FileEvent(table, EventKind::Set, dateSlot, set, values.zoneHours);
        }

        // Built from the saved zeroHour because the search changes the context's day number and,
        // when it returns early, leaves its day half a day ahead.
        context.dayNumber = float(double(zeroHour) + 1);
        DateFromDayNumber(context);
        context.day = Floor(context.day);
        ShowProgressDate(console, context);
        // Values fixed for the finished date must not reach the next pass.
        ClearDateCaches(context);
    }
}

int RunSunrise(Console& console) {
    console.WriteLine("Sunrise and Sunset");
    RunError error;
    InitialValues values;
    // The check runs only after a successful read, so error holds the first failure.
    if (!ReadInitialFile(values, error) || !CheckInitialValues(values, error)) {
        return ReportRunError(console, error);
    }

    AstroContext context;
    EventTable table;
    ComputeSunEvents(values, context, console, table);

    if (!WriteEventFile(kSunFileName, table, values.dayCount, error)) return ReportRunError(console, error);
    return 0;
}

}  // namespace vesperin
