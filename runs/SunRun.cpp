#include "runs/SunRun.h"

#include <vector>

#include "files/EventFile.h"
#include "sun/SunSearch.h"

namespace vesperin {

void ComputeSunEvents(const InitialValues& values, AstroContext& context, const DayProgress& progress,
                      EventTable& table, int threads, ShareThreads* helpers) {
    std::vector<SunEvents> results(kEventSlots);
    const DaySearch search = [&](AstroContext& date, int index) {
        results[std::size_t(index)] = SunEventSearch(date, values.longitude);
        return results[std::size_t(index)].status;
    };
    const DayFiling file = [&](int index, float slot) {
        const SunEvents& events = results[std::size_t(index)];
        if (events.status != EventStatus::BothEvents) return;
        const UniversalEvent rise{events.sunriseHour, events.sunriseMinute, events.sunriseAzimuth, events.sunriseFlag};
        const UniversalEvent set{events.sunsetHour, events.sunsetMinute, events.sunsetAzimuth, events.sunsetFlag};
        FileEvent(table, EventKind::Rise, slot, rise, values.zoneHours);
        FileEvent(table, EventKind::Set, slot, set, values.zoneHours);
    };
    RunDayLoop(context, values.latitudeRadians, {values.month, values.day, values.year}, values.dayCount, search, file,
               progress, threads, helpers);
}

void StageSunDays(const InitialValues& values, AstroContext& context, const DayProgress& progress, FileSet& runFiles,
                  ShareThreads* helpers) {
    EventTable table;
    ComputeSunEvents(values, context, progress, table, 0, helpers);
    runFiles.Add(MakeEventFile(kSunFileName, table, values.dayCount));
}

bool RunSunDays(const InitialValues& values, AstroContext& context, const DayProgress& progress, RunError& error) {
    FileSet runFiles;
    StageSunDays(values, context, progress, runFiles);
    return runFiles.Commit(error);
}

}  // namespace vesperin
