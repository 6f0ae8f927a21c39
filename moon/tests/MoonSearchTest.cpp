/*
 * Runs the moonrise and moonset search on dates of 1990 at two sites, and checks the times,
 * azimuths and midnight flags along with the state left in the context. Searches go through Site,
 * whose context and event record outlive a single date, so a test sees both what a search writes
 * and what it leaves from the date before. The cases cover full searches and searches stopped at
 * the noon evaluation or in the first refinement pass.
 */
#include "moon/MoonSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Angles.h"

namespace vesperin {
namespace {

// A site and its context as a run starts: caches clear, every field 0.
struct Site {
    float longitude;
    AstroContext context;
    MoonEvents events;

    Site(float longitudeDegrees, float latitudeDegrees) : longitude(longitudeDegrees) {
        context.latitudeRadians = DegToRad(latitudeDegrees);
    }
    // Searches one date the way the day loop does: fresh caches, whole day.
    EventStatus Search(float month, float day, float year) {
        // A finished search leaves dayNumberCurrent at 1, under which LunarPosition ignores the
        // date, so the caches must be cleared for the new date to count.
        ClearDateCaches(context);
        SetWorkingDate(context, {month, day, year});
        return MoonEventSearch(context, longitude, events);
    }
};

// Uses a context of its own, so the one under test is not disturbed; a fractional day works too,
// 6.5 being noon of the 6th.
float DayNumberOf(float month, float day, float year) {
    AstroContext context;
    SetWorkingDate(context, {month, day, year});
    DayNumberFromDate(context);
    return context.dayNumber;
}

// Every field of the record, exactly.
void ExpectSameEvents(const MoonEvents& actual, const MoonEvents& expected) {
    EXPECT_EQ(actual.riseHour, expected.riseHour);
    EXPECT_EQ(actual.riseMinute, expected.riseMinute);
    EXPECT_EQ(actual.riseAzimuth, expected.riseAzimuth);
    EXPECT_EQ(actual.riseNearMidnight, expected.riseNearMidnight);
    EXPECT_EQ(actual.setHour, expected.setHour);
    EXPECT_EQ(actual.setMinute, expected.setMinute);
    EXPECT_EQ(actual.setAzimuth, expected.setAzimuth);
    EXPECT_EQ(actual.setNearMidnight, expected.setNearMidnight);
}

TEST(MoonEventSearch, NorthAmericanSiteOnNewYearsDay) {
    Site site(-100, 40);
    ASSERT_EQ(site.Search(1, 1, 1990), EventStatus::BothEvents);
    EXPECT_EQ(site.events.riseHour, 16);
    EXPECT_EQ(site.events.riseMinute, 51);
    EXPECT_NEAR(site.events.riseAzimuth, 1.75, 0.005);
    EXPECT_EQ(site.events.setHour, 3);
    EXPECT_EQ(site.events.setMinute, 20);
    EXPECT_NEAR(site.events.setAzimuth, 4.46, 0.005);
    EXPECT_EQ(site.events.riseNearMidnight, 0);
    EXPECT_EQ(site.events.setNearMidnight, 0);

    // The refinement passes move dayNumber to the events' instants; at the end it must be back at
    // 0h UT of the whole day.
    EXPECT_EQ(site.context.day, 1);
    EXPECT_EQ(site.context.dayNumber, DayNumberOf(1, 1, 1990));
    EXPECT_EQ(site.context.dayNumberCurrent, 1);
    EXPECT_EQ(site.context.siderealCurrent, 1);
}

// An estimate from either pass can raise the flag, so it may be 1 beside a final time outside the
// window, as 23:05 on the 11th (23.08 is below 23.5).
TEST(MoonEventSearch, MoonrisesAroundMidnightAreFlagged) {
    struct Case {
        float day;
        float hour, minute, flag;
    };
    // The 11th has no moonrise in UT and repeats the 10th's, flagged.
    const Case cases[] = {{10, 23, 5, 0}, {11, 23, 5, 1}, {12, 0, 18, 1}};
    Site site(-100, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        ASSERT_EQ(site.Search(1, c.day, 1990), EventStatus::BothEvents);
        EXPECT_EQ(site.events.riseHour, c.hour);
        EXPECT_EQ(site.events.riseMinute, c.minute);
        EXPECT_EQ(site.events.riseNearMidnight, c.flag);
    }
}

// Hour and minute 0 are also a new record's defaults, so the status and the flag tell this moonset
// from an unwritten one.
TEST(MoonEventSearch, MoonsetAtZeroHoursIsFlagged) {
    Site site(-100, 40);
    ASSERT_EQ(site.Search(1, 26, 1990), EventStatus::BothEvents);
    EXPECT_EQ(site.events.setHour, 0);
    EXPECT_EQ(site.events.setMinute, 0);
    EXPECT_EQ(site.events.setNearMidnight, 1);
}

TEST(MoonEventSearch, CircumpolarNoonLeavesTheEventsAndTheNoonInstant) {
    Site site(20, 69.5f);
    ASSERT_EQ(site.Search(1, 5, 1990), EventStatus::BothEvents);
    const MoonEvents january5 = site.events;
    EXPECT_EQ(january5.riseHour, 8);
    EXPECT_EQ(january5.riseMinute, 16);
    EXPECT_EQ(january5.setHour, 1);
    EXPECT_EQ(january5.setMinute, 32);
    EXPECT_EQ(january5.riseNearMidnight, 0);
    EXPECT_EQ(january5.setNearMidnight, 0);

    EXPECT_EQ(site.Search(1, 6, 1990), EventStatus::Circumpolar);
    ExpectSameEvents(site.events, january5);
    // The return after the noon evaluation comes before the whole day is restored, so the half day
    // remains.
    EXPECT_EQ(site.context.dayNumber, DayNumberOf(1, 6.5f, 1990));
    EXPECT_EQ(site.context.day, 6.5f);
}

// The comparison includes riseAzimuth, which a refinement pass overwrites as soon as its rise
// evaluation succeeds.
TEST(MoonEventSearch, NeverRisesLeavesTheEvents) {
    Site site(20, 69.5f);
    ASSERT_EQ(site.Search(1, 19, 1990), EventStatus::BothEvents);
    const MoonEvents january19 = site.events;
    EXPECT_EQ(site.Search(1, 20, 1990), EventStatus::NeverRises);
    ExpectSameEvents(site.events, january19);
}

TEST(MoonEventSearch, FailureAtTheFirstRefinementLeavesItsInstant) {
    Site site(20, 69.5f);
    EXPECT_EQ(site.Search(2, 8, 1990), EventStatus::Circumpolar);
    EXPECT_EQ(site.events.riseNearMidnight, 0);
    EXPECT_EQ(site.events.setNearMidnight, 0);
    EXPECT_EQ(site.events.riseHour, 0);
    EXPECT_EQ(site.events.riseMinute, 0);
    EXPECT_EQ(site.events.riseAzimuth, 0);
    EXPECT_EQ(site.events.setHour, 0);
    EXPECT_EQ(site.events.setMinute, 0);
    EXPECT_EQ(site.events.setAzimuth, 0);
    // A whole day shows that noon succeeded and the first pass had begun; a stop at noon would
    // leave 8.5.
    EXPECT_EQ(site.context.day, 8);
    // The remaining offset is the estimated moonrise, about 10h UT. A float day number of this
    // size moves in steps of 1/256 day, some 5.6 minutes, well inside the tolerance.
    const double hoursIntoTheDay = (double(site.context.dayNumber) - DayNumberOf(2, 8, 1990)) * 24;
    EXPECT_NEAR(hoursIntoTheDay, 10, 0.5);
}

}  // namespace
}  // namespace vesperin
