// The night window on plain tables: which file events fall in a night, the
// up and dark spans, and the moon-free dark time.

#include <gtest/gtest.h>

#include <vector>

#include "night/NightWindow.h"
#include "night/PlanText.h"

namespace vesperin {
namespace {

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
        ASSERT_EQ(events.size(), c.inNight ? 1u : 0u);
        if (c.inNight) {
            EXPECT_EQ(events[0].code, EventCode::Moonrise);
            EXPECT_NEAR(events[0].hours, c.hours, 1e-5);
        }
    }
}

TEST(NightWindowTest, FailedSearchMarkerGoesToTheNightOfItsDate) {
    EventTable table;
    table.setTime[2] = -1;  // MOON.DAT: impossible calculation on date 2
    table.setAzimuth[2] = 4.1f;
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

// Hours from the window start for local clock times.
double AfterNoon(double clock) { return clock >= 12 ? clock - 12 : clock + 12; }

TEST(NightWindowTest, MoonFreeDarkTimeAndAllNightMarkers) {
    const double te = AfterNoon(18);
    const double ts = AfterNoon(5.5);
    struct Case {
        const char* name;
        NightInput input;
        const char* events;  // the events part of the printed line
        double freeHours;
    } cases[] = {
        {"moon up all night (full)",
         {{{EventCode::TwilightEnds, te}, {EventCode::TwilightStarts, ts}}, {}, true, false, true, 1.0},
         "18:00TE 05:30TS MOONUP",
         0},
        {"moon down all night (new)",
         {{{EventCode::TwilightEnds, te}, {EventCode::TwilightStarts, ts}}, {}, true, false, false, 0.0},
         "18:00TE 05:30TS MOONDOWN",
         11.5},
        {"moon sets at 01:15",
         {{{EventCode::TwilightStarts, ts}, {EventCode::Moonset, AfterNoon(1.25)}, {EventCode::TwilightEnds, te}},
          {},
          true,
          false,
          true,
          0.6},
         "18:00TE 01:15MS 05:30TS",
         4.25},
        {"moon rises at 23:00 and sets before dawn at 04:00",
         {{{EventCode::TwilightEnds, te},
           {EventCode::Moonrise, AfterNoon(23)},
           {EventCode::Moonset, AfterNoon(4)},
           {EventCode::TwilightStarts, ts}},
          {},
          true,
          false,
          false,
          0.1},
         "18:00TE 23:00MR 04:00MS 05:30TS",
         5 + 1.5},
        {"polar summer: never dark", {{}, {}, true, false, false, 0.5}, "NODARK MOONDOWN", 0},
        {"polar night, moon down", {{}, {}, false, true, false, 0.02}, "ALLDARK MOONDOWN", 24},
        {"polar night, moon sets at 20:00",
         {{{EventCode::Moonset, AfterNoon(20)}}, {EventCode::Moonrise}, false, true, true, 0.3},
         "20:00MS --:--MR ALLDARK",
         16},
        {"dark only until the sun comes up to -18 at 02:00",
         {{{EventCode::TwilightStarts, AfterNoon(2)}}, {}, false, true, false, 0.3},
         "02:00TS MOONDOWN",
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Night night = AssembleNight({1990, 1, 1, 1}, c.input);
        EXPECT_NEAR(night.freeHours, c.freeHours, 1e-9);
        const std::string line = NightLine(night);
        EXPECT_EQ(line.substr(16, std::string(c.events).size()), c.events) << line;
        EXPECT_EQ(line.substr(line.size() - 7), DurationText(c.freeHours) + "VT") << line;
    }
}

TEST(NightWindowTest, LineLayout) {
    NightInput input{{{EventCode::Sunrise, AfterNoon(7 + 2.0 / 60)},
                      {EventCode::Sunset, AfterNoon(16 + 25.0 / 60)},
                      {EventCode::TwilightEnds, AfterNoon(18 + 3.4 / 60)},
                      {EventCode::TwilightStarts, AfterNoon(5 + 24.6 / 60)},
                      {EventCode::Moonset, AfterNoon(21 + 29.0 / 60)},
                      {EventCode::Moonrise, AfterNoon(10 + 15.0 / 60)}},
                     {},
                     true,
                     false,
                     true,
                     0.2692};
    const Night night = AssembleNight({1990, 1, 1, 1}, input);
    EXPECT_EQ(NightLine(night),
              "1990-01-01 Mon  16:25SS 18:03TE 21:29MS 05:25TS 07:02SR 10:15MR   27%  07:56VT");
    EXPECT_EQ(ClockText(AfterNoon(23 + 59.6 / 60)), "00:00") << "rounds across midnight";
    EXPECT_EQ(DurationText(24), "24:00");
}

}  // namespace
}  // namespace vesperin
