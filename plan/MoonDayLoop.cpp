/*
 * Searches the moon's rise and set for each date of a run, files them in a table by day and writes
 * the table to MOON.DAT. MoonDayLoop keeps the order: ComputeMoonEventTable fills the slots,
 * SmoothEventTable evens out single times from their neighbours, and WriteEventFile comes last so
 * that it gets the smoothed values. The AstroContext carries the current date from one pass to the
 * next, and one MoonEvents record serves all the dates.
 */
#include "plan/MoonDayLoop.h"

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Angles.h"
#include "astro/RiseSet.h"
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

// Replaces time i when it lies within 0.3 hours of the next one, by the earlier neighbour's time
// plus half the gap between both neighbours. With 20.0, 21.6 and 21.7 the last two differ by 0.1,
// so 21.6 becomes 20.0 + 1.7 / 2 = 20.85. Slots i - 1 and i + 1 must exist.
void SmoothColumn(std::array<float, kEventSlots>& time, std::array<float, kEventSlots>& azimuth,
                  std::array<float, kEventSlots>& flag, int i) {
    if (flag[i] != 1) return;
    if (!(std::fabs(double(time[i]) - time[i + 1]) < kSmoothingSpan)) return;
    const float replacement = float(std::fabs(double(time[i - 1]) - time[i + 1]) / 2 + time[i - 1]);
    // No time of day reaches 24, so the slot is emptied whole, flag included.
    if (replacement >= 24) {
        time[i] = 0;
        azimuth[i] = 0;
        flag[i] = 0;
        return;
    }
    time[i] = replacement;
}

}  // namespace

void ComputeMoonEventTable(const RunParameters& parameters, AstroContext& context, Console& console,
                           EventTable& table) {
    context.latitudeRadians = parameters.latitudeRadians;
    SetWorkingDate(context, parameters.startDate);

    const float originDayNumber = ZeroHourDayNumber(context);
    MoonEvents events;
    // The table ends at slot 400; a longer run could file nothing more.
    for (float dayIndex = 0; dayIndex <= parameters.dayCount && dayIndex < kEventSlots; dayIndex = dayIndex + 1) {
        const float dateDayNumber = ZeroHourDayNumber(context);
        const EventStatus status = MoonEventSearch(context, parameters.site.longitude, events);
        if (status != EventStatus::BothEvents) console.WriteLine(RiseSetMessage(status));
        const float slot = float(double(dateDayNumber) - originDayNumber);
        FileSearch(table, status, slot, events, parameters.site.zoneHours);

        // Stepping the day number by one carries the date over month and year ends.
        context.dayNumber = float(double(dateDayNumber) + 1);
        DateFromDayNumber(context);
        context.day = Floor(context.day);
        ShowProgressDate(console, context);
        console.WriteLine();
        ClearDateCaches(context);
    }
}

void SmoothEventTable(EventTable& table, float dayCount) {
    const float lastSlot = float(double(dayCount) - 1);
    // Runs upward, so slot i sees slot i - 1 already smoothed. For 30 days it can change slots 1
    // to 29; 0 and 30 serve only as neighbours.
    for (int i = 1; float(i) <= lastSlot && i + 1 < kEventSlots; ++i) {
        SmoothColumn(table.riseTime, table.riseAzimuth, table.riseFlag, i);
        SmoothColumn(table.setTime, table.setAzimuth, table.setFlag, i);
    }
}

bool MoonDayLoop(const RunParameters& parameters, AstroContext& context, Console& console, RunError& error) {
    EventTable table;
    ComputeMoonEventTable(parameters, context, console, table);
    SmoothEventTable(table, parameters.dayCount);
    if (!WriteEventFile(kMoonFileName, table, parameters.dayCount, error)) return false;
    console.Clear();
    return true;
}

}  // namespace vesperin
