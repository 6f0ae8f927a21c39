#include "runs/SunRun.h"

#include "files/EventFile.h"
#include "sun/SunSearch.h"

namespace vesperin {

void ComputeSunEvents(const InitialValues& values, AstroContext& context, const DayProgress& progress,
                      EventTable& table) {
    const DaySearch search = [&](AstroContext& date, float slot) {
        const SunEvents events = SunEventSearch(date, values.longitude);
        if (events.status == EventStatus::BothEvents) {
            const UniversalEvent rise{events.sunriseHour, events.sunriseMinute, events.sunriseAzimuth,
                                      events.sunriseFlag};
            const UniversalEvent set{events.sunsetHour, events.sunsetMinute, events.sunsetAzimuth, events.sunsetFlag};
            FileEvent(table, EventKind::Rise, slot, rise, values.zoneHours);
            FileEvent(table, EventKind::Set, slot, set, values.zoneHours);
        }
        return events.status;
    };
    RunDayLoop(context, values.latitudeRadians, {values.month, values.day, values.year}, values.dayCount, search,
               progress);
}

void StageSunDays(const InitialValues& values, AstroContext& context, const DayProgress& progress, FileSet& runFiles) {
    EventTable table;
    ComputeSunEvents(values, context, progress, table);
    runFiles.Add(MakeEventFile(kSunFileName, table, values.dayCount));
}

bool RunSunDays(const InitialValues& values, AstroContext& context, const DayProgress& progress, RunError& error) {
    FileSet runFiles;
    StageSunDays(values, context, progress, runFiles);
    return runFiles.Commit(error);
}

}  // namespace vesperin
