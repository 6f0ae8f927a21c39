#pragma once
// The event table of a run: six columns of 401 cells, slot k belonging to the
// local date k days after the first date.

#include <array>


namespace vesperin {

inline constexpr int kEventSlots = 401;
// The longest run: day indices 0 up to the count fill slots 0 to 400.
inline constexpr float kLargestDayCount = kEventSlots - 1;

struct EventTable {
    std::array<float, kEventSlots> riseTime{};     // local decimal Hours
    std::array<float, kEventSlots> riseAzimuth{};  // Radians
    std::array<float, kEventSlots> riseFlag{};     // 0 or 1
    std::array<float, kEventSlots> setTime{};
    std::array<float, kEventSlots> setAzimuth{};
    std::array<float, kEventSlots> setFlag{};
};

enum class EventKind { Rise, Set };

// One event of a search, in universal time of the searched date.
struct UniversalEvent {
    float hour = 0;    // whole Hours UT
    float minute = 0;  // whole minutes
    float azimuth = 0;
    float flag = 0;  // 1 when the event lay close to 0h UT
};

// Files an event under its local date. dateSlot is the slot of the searched
// UT date (its 0h day number less the run's origin). The local time is the
// UT less zoneHours; a time before 0h goes to the date before, one at 24h or
// later to the date after (by as many whole days as it lies outside the
// date), so every filed time lies in [0, 24). Slots outside
// the table are dropped, and a flagged event never replaces an unflagged one
// of the same kind, and an event whose time or azimuth is not a number (a
// date far outside the calendar) is not filed. Returns the local whole hour
// (the UT hour less the zone, moved by 24 for each day the date changed).
float FileEvent(EventTable& table, EventKind kind, float dateSlot, const UniversalEvent& event, float zoneHours);

// Files the -1 marker of a failed search into the time cell of a slot.
void FileMarker(EventTable& table, EventKind kind, float slot);

}  // namespace vesperin
