#include "sun/SunSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "astro/Angles.h"
#include "astro/Obliquity.h"

namespace vesperin {
namespace {

class SunSearchTest : public ::testing::Test {
protected:
    SunEvents Search(float latitudeDegrees, float longitude, CalendarDate date) {
        context.latitudeRadians = DegToRad(latitudeDegrees);
        SetWorkingDate(context, date);
        return SunEventSearch(context, longitude);
    }
    AstroContext context;
};

struct EventCase {
    const char* name;
    float latitude;   // degrees
    float longitude;  // degrees
    CalendarDate date;
    float riseHour, riseMinute, riseFlag;
    float setHour, setMinute, setFlag;
};

TEST_F(SunSearchTest, FindsTheUniversalTimesOfBothEvents) {
    const EventCase cases[] = {
        {"Greenwich, summer solstice", 51 + 28.6f / 60, 0, {6, 21, 1990}, 3, 42, 0, 20, 20, 0},
        {"equator, equinox", 0, 0, {3, 20, 1990}, 6, 4, 0, 18, 10, 0},
        // The sunset lies in the local evening of the date before.
        {"45 north, 120 west", 45, -120, {1, 1, 1990}, 15, 38, 0, 0, 28, 0},
        {"45 north, 120 west, next day", 45, -120, {1, 2, 1990}, 15, 38, 0, 0, 29, 0},
        {"date line east", 45, 180, {6, 21, 1990}, 16, 13, 0, 7, 50, 0},
        {"date line west", 45, -180, {6, 21, 1990}, 16, 13, 0, 7, 50, 0},
        // Sunsets near 0h UT carry the flag.
        {"sunset at 00:02", 45, -116, {12, 6, 1990}, 15, 7, 0, 0, 2, 1},
        {"sunset at 00:00", 45, -113, {1, 1, 1990}, 15, 10, 0, 0, 0, 1},
        // Only the first estimate fell below the limit; the refined time
        // recurs at the end of the UT day and the flag stays.
        {"flag kept from the estimate", 45, -115.25f, {12, 6, 1990}, 15, 4, 0, 23, 55, 1},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        context = AstroContext{};
        const SunEvents events = Search(c.latitude, c.longitude, c.date);
        ASSERT_EQ(events.status, EventStatus::BothEvents);
        EXPECT_EQ(events.sunriseHour, c.riseHour);
        EXPECT_EQ(events.sunriseMinute, c.riseMinute);
        EXPECT_EQ(events.sunriseFlag, c.riseFlag);
        EXPECT_EQ(events.sunsetHour, c.setHour);
        EXPECT_EQ(events.sunsetMinute, c.setMinute);
        EXPECT_EQ(events.sunsetFlag, c.setFlag);
    }
}

TEST_F(SunSearchTest, AzimuthsComeFromTheRefinedEvaluations) {
    const SunEvents events = Search(51 + 28.6f / 60, 0, {6, 21, 1990});
    EXPECT_NEAR(events.sunriseAzimuth, 0.854, 0.0005);
    EXPECT_NEAR(events.sunsetAzimuth, 5.43, 0.005);
}

TEST_F(SunSearchTest, MinutesAreTruncated) {
    // Sunset at 18:10:50 UT: the seconds are dropped, not rounded.
    const SunEvents events = Search(0, 0, {3, 20, 1990});
    EXPECT_EQ(context.utSeconds, 50.0f);
    EXPECT_EQ(events.sunsetHour, 18);
    EXPECT_EQ(events.sunsetMinute, 10);
}

TEST_F(SunSearchTest, LeavesTheDateAtItsZeroHourDayNumber) {
    Search(45, -120, {1, 1, 1990});
    EXPECT_EQ(context.day, 1.0f);
    EXPECT_EQ(context.dayNumber, 32872.5f);
    EXPECT_EQ(context.dayNumberCurrent, 1.0f);
    EXPECT_EQ(context.siderealCurrent, 1.0f);
    EXPECT_EQ(context.verticalShift, 0.014593f);

    // Nutation stays that of noon UT, the first evaluation of the date.
    AstroContext noon;
    noon.dayNumber = 32873.0f;
    noon.dayNumberCurrent = 1;
    Nutation(noon);
    EXPECT_EQ(context.nutationInLongitude, noon.nutationInLongitude);
}

struct PolarCase {
    const char* name;
    CalendarDate date;
    EventStatus status;
    const char* message;
    bool noonSucceeded;
};

TEST_F(SunSearchTest, PolarDaysReportTheGeometryStatus) {
    const PolarCase cases[] = {
        {"midnight sun", {6, 21, 1990}, EventStatus::Circumpolar, "** circumpolar **", false},
        {"polar night", {12, 21, 1990}, EventStatus::NeverRises, "** never rises **", false},
        // Noon UT still has both events; the evaluation at an estimate has none.
        {"start of the midnight sun", {5, 16, 1990}, EventStatus::Circumpolar, "** circumpolar **", true},
    };
    for (const PolarCase& c : cases) {
        SCOPED_TRACE(c.name);
        context = AstroContext{};
        const SunEvents events = Search(70, 0, c.date);
        EXPECT_EQ(events.status, c.status);
        // Only a search whose noon evaluation succeeded has converted a time.
        EXPECT_EQ(context.siderealCurrent, c.noonSucceeded ? 1.0f : 0.0f);
    }
}

TEST_F(SunSearchTest, NeverRisesCanFollowASuccessfulNoon) {
    const SunEvents events = Search(69, -120, {12, 1, 1990});
    EXPECT_EQ(events.status, EventStatus::NeverRises);
    EXPECT_EQ(context.siderealCurrent, 1.0f);
}

TEST_F(SunSearchTest, EvaluationUsesTheDayNumberSetByTheCaller) {
    // With the flag set, the evaluation works at the instant written into
    // dayNumber rather than at the calendar date.
    context.latitudeRadians = DegToRad(45);
    context.verticalShift = kSunVerticalShift;
    SetWorkingDate(context, {1, 1, 1990});
    context.dayNumber = 33043.0f;  // 1990 June 20.5
    context.dayNumberCurrent = 1;
    ASSERT_EQ(EvaluateSunGeometry(context), EventStatus::BothEvents);
    // Near the June solstice the sun rises well north of east.
    EXPECT_LT(context.riseAzimuth, 1.0f);
    EXPECT_NEAR(context.declination * 57.29577951, 23.44, 0.05);
}

}  // namespace
}  // namespace vesperin
