// A night's line in PLAN.TXT: the events on the plan's clock, the markers for
// what holds all night, the moon's percentage and the moon-free dark time.

#include <gtest/gtest.h>

#include <string>

#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// A plan at Greenwich (zone 0) whose night starts at noon UT of 1990-01-01.
NightPlan PlanAtGreenwich() {
    // Only the date is set. The zone stays at its default and no civil zone is given, so the
    // printed times are UT.
    NightPlan plan;
    plan.run.month = 1;
    plan.run.day = 1;
    plan.run.year = 1990;
    return plan;
}

// The window is exactly one day long with no clock changes, so hour h of the night prints as clock
// time h + 12, wrapped at 24: hour 6 is 18:00.
PlanNight NightAtNoon(const Night& night) {
    const double noon = DayNumberOfNoon({1990, 1, 1});
    return {night, noon, noon + 1, {}};
}

std::string Line(const Night& night) { return NightLine(PlanAtGreenwich(), NightAtNoon(night)); }

// Hours from the window start for local clock times.
double AfterNoon(double clock) { return clock >= 12 ? clock - 12 : clock + 12; }

TEST(NightWindowTest, MoonFreeDarkTimeAndAllNightMarkers) {
    // In window hours the dark runs from 6 to 17.5, so 11.5 hours is the most moon-free time these
    // two events allow.
    const double te = AfterNoon(18);
    const double ts = AfterNoon(5.5);
    struct Case {
        const char* name;
        // The braces hold the timed events, the events that do not happen (printed as --:--),
        // whether the sun is up, the sky dark and the moon up at the window's start, and the
        // moon's lit fraction.
        NightInput input;
        const char* events;  // the events part of the printed line
        // Moonset at 01:15 is hour 13.25, which leaves 17.5 - 13.25 = 4.25 dark hours without the
        // moon.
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
        const Night night = AssembleNight({1990, 1, 1}, c.input);
        // Separate moon-free stretches are added up: dark from 18:00 to moonrise at 23:00 gives 5
        // hours, moonset at 04:00 to 05:30 another 1.5.
        EXPECT_NEAR(night.freeHours, c.freeHours, 1e-9);
        const std::string line = Line(night);
        // The date, a blank, the weekday and two blanks fill the first 16 characters. Only the
        // events' own length is compared, so text after them goes unchecked here.
        EXPECT_EQ(line.substr(16, std::string(c.events).size()), c.events) << line;
        EXPECT_NE(line.find("  " + DurationText(c.freeHours) + "VT"), std::string::npos) << line;
    }
}

TEST(NightWindowTest, LineLayout) {
    // The events are listed out of time order on purpose; the line must run from noon, with the
    // 10:15 moonrise last.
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
    Night night = AssembleNight({1990, 1, 1}, input);
    night.weekday = 1;
    // Moon-free time runs from 21:29 to 05:24.6, 7 h 55.6 min, printed rounded as 07:56.
    EXPECT_EQ(Line(night),
              "1990-01-01 Mon  16:25SS 18:03TE 21:29MS 05:25TS 07:02SR 10:15MR   27%  07:56VT 00:00ML  --.-");
    const NightPlan plan = PlanAtGreenwich();
    EXPECT_EQ(ClockText(plan, NightAtNoon(night), AfterNoon(23 + 59.6 / 60)), "00:00") << "rounds across midnight";
    // A duration does not wrap as a clock time does: a full day stays 24:00.
    EXPECT_EQ(DurationText(24), "24:00");
}

}  // namespace
}  // namespace vesperin
