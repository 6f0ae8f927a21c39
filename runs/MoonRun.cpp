/*
 * Fills the event table by searching a run's dates and filing what is found, then evens out
 * flagged times and hands the result to the run's files. The day loop drives two callbacks that
 * share one status and one record, so a date's filing must directly follow its search. Smoothing
 * waits for the whole table because it reads the slots on both sides.
 */
#include "runs/MoonRun.h"

#include <cmath>

#include "astro/Angles.h"
#include "files/EventFile.h"
#include "moon/MoonSearch.h"

namespace vesperin {
namespace {

constexpr float kSmoothingSpan = 0.3f;  // Hours

void FileSearch(EventTable& table, EventStatus status, float slot, MoonEvents& events, float zoneHours) {
    switch (status) {
    case EventStatus::BothEvents: {
        // The hours become local, as the record is meant to hold after filing.
        const UniversalEvent rise{events.riseHour, events.riseMinute, events.riseAzimuth, events.riseNearMidnight};
        events.riseHour = FileEvent(table, EventKind::Rise, slot, rise, zoneHours);
        const UniversalEvent set{events.setHour, events.setMinute, events.setAzimuth, events.setNearMidnight};
        events.setHour = FileEvent(table, EventKind::Set, slot, set, zoneHours);
        return;
    }
    // The record still holds an earlier date's events: only the marker.
    case EventStatus::NeverRises:
        FileMarker(table, EventKind::Rise, slot);
        return;
    case EventStatus::ImpossibleCalculation:
        FileMarker(table, EventKind::Set, slot);
        return;
    case EventStatus::Circumpolar:
        return;
    }
}

void SmoothColumn(std::array<float, kEventSlots>& time, std::array<float, kEventSlots>& azimuth,
                  std::array<float, kEventSlots>& flag, int i) {
    if (flag[i] != 1) return;
    // Written as a negated less-than, so a difference that is not a number also leaves the time
    // alone.
    if (!(std::fabs(double(time[i]) - time[i + 1]) < kSmoothingSpan)) return;
    // Half the neighbours' distance is added to the left one: 17 and 18.2 give 17.6, but 5 and 4.8
    // give 5.1, beyond both.
    const float replacement = StoreFloat(std::fabs(double(time[i - 1]) - time[i + 1]) / 2 + time[i - 1]);
    if (replacement >= 24) {
        time[i] = 0;
        azimuth[i] = 0;
        flag[i] = 0;
        return;
    }
    time[i] = replacement;
}

}  // namespace

void ComputeMoonEventTable(const RunParameters& parameters, AstroContext& context, const DayProgress& progress,
                           EventTable& table) {
    // The date's search, filed right after it.
    EventStatus status = EventStatus::BothEvents;
    MoonEvents events;
    const DaySearch search = [&](AstroContext& date) {
        events = {};
        status = MoonEventSearch(date, parameters.longitude, events);
        return status;
    };
    const DayFiling file = [&](float slot) {
        FileSearch(table, status, slot, events, parameters.zoneHours);
    };
    RunDayLoop(context, parameters.latitudeRadians, {parameters.month, parameters.day, parameters.year},
               parameters.dayCount, search, file, progress);
}

void SmoothEventTable(EventTable& table, float dayCount) {
    const float lastSlot = StoreFloat(double(dayCount) - 1);
    // A day count of 10.5 gives a last slot of 9.5, so slot 9 is the last one smoothed; the second
    // bound keeps the right neighbour inside the arrays.
    for (int i = 1; float(i) <= lastSlot && i + 1 < kEventSlots; ++i) {
        SmoothColumn(table.riseTime, table.riseAzimuth, table.riseFlag, i);
        SmoothColumn(table.setTime, table.setAzimuth, table.setFlag, i);
    }
}

void StageMoonDays(const RunParameters& parameters, AstroContext& context, const DayProgress& progress,
                   FileSet& runFiles, EventTable& table) {
    // Cells that no date fills keep this 0, so events of an earlier run cannot reach the file.
    table = {};
    ComputeMoonEventTable(parameters, context, progress, table);
    SmoothEventTable(table, parameters.dayCount);
    runFiles.Add(MakeEventFile(kMoonFileName, table, parameters.dayCount));
}

}  // namespace vesperin
