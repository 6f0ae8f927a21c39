#include "files/EventTable.h"

#include <cmath>

#include "astro/Angles.h"

namespace vesperin {
namespace {

struct Column {
    std::array<float, kEventSlots>& time;
    std::array<float, kEventSlots>& azimuth;
    std::array<float, kEventSlots>& flag;
};

Column ColumnOf(EventTable& table, EventKind kind) {
    if (kind == EventKind::Rise) return {table.riseTime, table.riseAzimuth, table.riseFlag};
    return {table.setTime, table.setAzimuth, table.setFlag};
}

// Slot index of a day offset, halves to the even slot; -1 when outside the table.
int SlotOf(float slot) {
    if (!(slot >= 0 && slot <= float(kEventSlots - 1))) return -1;
    const int k = int(std::nearbyint(slot));
    return k <= kEventSlots - 1 ? k : -1;
}

}  // namespace

float FileEvent(EventTable& table, EventKind kind, float dateSlot, const UniversalEvent& event, float zoneHours) {
    if (!std::isfinite(event.hour) || !std::isfinite(event.minute) || !std::isfinite(event.azimuth)) {
        return event.hour;
    }
    float localHour = StoreFloat(double(event.hour) - zoneHours);
    const double localTime = double(event.minute) / 60 + localHour;
    float slot = dateSlot;
    if (localTime < 0 || localTime >= 24) {
        // Whole days, for a zone of more than a day or a time that a date far
        // outside the calendar gives; within one day it is one day either way.
        const double days = std::floor(localTime / 24);
        localHour = StoreFloat(double(localHour) - 24 * days);
        slot = StoreFloat(double(dateSlot) + days);
    }
    const int k = SlotOf(slot);
    if (k < 0) return localHour;

    Column column = ColumnOf(table, kind);
    const bool holdsEvent = column.time[k] != 0 || column.azimuth[k] != 0 || column.flag[k] != 0;
    if (holdsEvent && column.flag[k] == 0 && event.flag == 1) return localHour;

    column.time[k] = StoreFloat(double(event.minute) / 60 + localHour);
    column.azimuth[k] = event.azimuth;
    column.flag[k] = event.flag;
    return localHour;
}

void FileMarker(EventTable& table, EventKind kind, float slot) {
    const int k = SlotOf(slot);
    if (k < 0) return;
    ColumnOf(table, kind).time[k] = -1;
}

}  // namespace vesperin
