/*
 * Runs the sun search over a run's dates, files sunrise and sunset under local slots and adds the
 * finished table to the run's files. The search callback leaves its whole result in a shared
 * record, which the filing callback reads before the next date overwrites it.
 */
#include "runs/SunRun.h"


#include "files/EventFile.h"
#include "sun/SunSearch.h"

namespace vesperin {

void ComputeSunEvents(const RunParameters& values, AstroContext& context, const DayProgress& progress,
                      EventTable& table) {
    SunEvents events;
    const DaySearch search = [&](AstroContext& date) {
        events = SunEventSearch(date, values.longitude);
        return events.status;
    };
    const DayFiling file = [&](float slot) {
        // A failed date leaves no marker either; its slot can still hold an event that a
        // neighbouring date's search filed there by local time.
        if (events.status != EventStatus::BothEvents) return;
        const UniversalEvent rise{events.sunriseHour, events.sunriseMinute, events.sunriseAzimuth, events.sunriseFlag};
        const UniversalEvent set{events.sunsetHour, events.sunsetMinute, events.sunsetAzimuth, events.sunsetFlag};
        FileEvent(table, EventKind::Rise, slot, rise, values.zoneHours);
        FileEvent(table, EventKind::Set, slot, set, values.zoneHours);
    };
    RunDayLoop(context, values.latitudeRadians, {values.month, values.day, values.year}, values.dayCount, search, file,
               progress);
}

void StageSunDays(const RunParameters& values, AstroContext& context, const DayProgress& progress, FileSet& runFiles,
                  EventTable& table) {
    table = {};
    ComputeSunEvents(values, context, progress, table);
    runFiles.Add(MakeEventFile(kSunFileName, table, values.dayCount));
}

}  // namespace vesperin
