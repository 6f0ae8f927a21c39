// The night window on plain tables: which file events fall in a night and
// the up and dark spans.

#include <gtest/gtest.h>

#include <vector>

#include "nights/NightWindow.h"

namespace vesperin {
namespace {

// One filled row of an EventTable. The test writes it to the rise columns at `slot` and leaves the
// other slots as a new table has them.
struct Cell {
    int slot;
    float time;
    float azimuth;
    float flag;
};

TEST(NightWindowTest, EventsBelongToTheNightFromNoonToNoon) {
    // Night 1 runs from 12:00 of slot 1 up to, not including, 12:00 of slot 2.
    struct Case {
        const char* name;
        Cell cell;
        bool inNight;
        // Read where `inNight` holds. Slot 1 at 21.5 is 21.5 - 12 = 9.5 hours in; midnight of slot
        // 2 is 24 - 12 = 12.
        double hours;  // from the window start
    } cases[] = {
        {"noon of the date itself", {1, 12, 1.5f, 0}, true, 0},
        {"a minute before that noon", {1, 11 + 59.0f / 60, 1.5f, 0}, false, 0},
        {"last minute before the next noon", {2, 11 + 59.0f / 60, 1.5f, 0}, true, 23 + 59.0 / 60},
        {"the next noon", {2, 12, 1.5f, 0}, false, 0},
        {"midnight of the next date", {2, 0, 4.2f, 1}, true, 12},
        {"evening of the date", {1, 21.5f, 4.2f, 0}, true, 9.5},
        {"morning of the date", {1, 9.85f, 1.75f, 0}, false, 0},
        {"no event: all three cells 0", {2, 0, 0, 0}, false, 0},
        {"a day later", {3, 1, 1, 0}, false, 0},
    };
    // Each case gets a new table, so no event of an earlier case can be counted in a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventTable table;
        table.riseTime[c.cell.slot] = c.cell.time;
        table.riseAzimuth[c.cell.slot] = c.cell.azimuth;
        table.riseFlag[c.cell.slot] = c.cell.flag;
        std::vector<NightEvent> events;
        std::vector<EventCode> markers;
        CollectEvents(table, 5, 1, EventKind::Rise, EventCode::Moonrise, events, markers);
        EXPECT_TRUE(markers.empty());
        // An ASSERT, not an EXPECT: it stops the test before events[0] is read from an empty list.
        ASSERT_EQ(events.size(), c.inNight ? 1u : 0u);
        if (c.inNight) {
            EXPECT_EQ(events[0].code, EventCode::Moonrise);
            // The cells hold floats, and 11 + 59/60 has no exact float; 1e-5 hour is 0.036
            // seconds, well above that rounding.
            EXPECT_NEAR(events[0].hours, c.hours, 1e-5);
        }
    }
}

TEST(NightWindowTest, FailedSearchMarkerGoesToTheNightOfItsDate) {
    EventTable table;
    table.setTime[2] = -1;  // MOON.DAT: impossible calculation on date 2
    table.setAzimuth[2] = 4.1f;
    // Taken as a time, -1 on slot 2 would be 23:00 of slot 1, an event of night 1. So the nights
    // on both sides are asked too, and the marker must turn up in night 2 alone.
    for (int night = 0; night < 4; ++night) {
        std::vector<NightEvent> events;
        std::vector<EventCode> markers;
        CollectEvents(table, 5, night, EventKind::Set, EventCode::Moonset, events, markers);
        EXPECT_TRUE(events.empty()) << "the marker is no time";
        EXPECT_EQ(markers.size(), night == 2 ? 1u : 0u) << "night " << night;
    }
}

TEST(NightWindowTest, EachEventSetsTheStateWhateverItWas) {
    const std::vector<NightEvent> events = {{EventCode::Moonset, 3},
                                            {EventCode::Moonrise, 10},
                                            {EventCode::Moonrise, 12},  // already up: no change
                                            {EventCode::Sunset, 13},    // another body: ignored
                                            {EventCode::Moonset, 20}};
    // The moon starts up, so the first span opens at 0 without a moonrise. The second moonrise at
    // 12 neither cuts nor restarts the span that opened at 10.
    const std::vector<Interval> up = StateIntervals(true, events, EventCode::Moonrise, EventCode::Moonset);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].begin, 0);
    EXPECT_EQ(up[0].end, 3);
    EXPECT_EQ(up[1].begin, 10);
    EXPECT_EQ(up[1].end, 20);
    const std::vector<Interval> down = Complement(up);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[1].begin, 20);
    EXPECT_EQ(down[1].end, kWindowHours);
}

}  // namespace
}  // namespace vesperin
