#include "runs/SunRun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Angles.h"
#include "testing/ScreenConsole.h"
#include "tools/ScreenProgress.h"

namespace vesperin {
namespace {

RunParameters Site(float latitude, float longitude, float zoneHours, CalendarDate start, float dayCount) {
    RunParameters values;
    values.dayCount = dayCount;
    values.longitude = longitude;
    values.latitudeRadians = DegToRad(latitude);
    values.day = start.day;
    values.month = start.month;
    values.year = start.year;
    values.zoneHours = zoneHours;
    return values;
}

float Time(float hours, float minutes) { return float(double(minutes) / 60 + hours); }

class SunRunTest : public ::testing::Test {
protected:
    void Run(const RunParameters& values) {
        context = AstroContext{};
        table = EventTable{};
        screen = ScreenConsole{};
        ShowSunCalculationScreen(screen);
        ComputeSunEvents(values, context, ScreenProgress(screen, false), table);
    }
    AstroContext context;
    EventTable table;
    ScreenConsole screen;
};

TEST_F(SunRunTest, FilesNothingPastTheRun) {
    // Slots 0 to 14 are SUN.DAT's, compared whole with the hand-checked file
    // in the end-to-end test: 45 north, 120 west, zone 8, the sunset of slot 0
    // found by the search for January 2 at 0h 29min UT, the last local date's
    // sunset on a UT date the run does not search.
    Run(Site(45, -120, 8, {1, 1, 1990}, 14));
    EXPECT_EQ(table.riseTime[14], Time(7, 34));
    for (int k = 15; k < kEventSlots; ++k) ASSERT_EQ(table.riseTime[k] + table.setTime[k], 0) << k;
}

TEST_F(SunRunTest, ShowsTheNextDateOnRowTen) {
    Run(Site(45, -120, 8, {12, 28, 1995}, 8));
    EXPECT_EQ(screen.Row(1), "CALCULATING SUNRISE/SUNSET");
    // After the last pass: the date after the last date of the run, and the
    // line is not ended.
    EXPECT_EQ(screen.Row(10), "NOW CALCULATING     1- 6-1996");
    EXPECT_EQ(screen.CursorRow(), 10);
    EXPECT_EQ(screen.CursorColumn(), 30);
}

struct CountCase {
    float dayCount;
    const char* lastProgress;  // row 10 after the run
    int filledSlots;          // slots with a sunrise
};

TEST_F(SunRunTest, DayCountSetsTheNumberOfPasses) {
    const CountCase cases[] = {
        {0, "NOW CALCULATING     1- 2-1990", 1},
        {5.5f, "NOW CALCULATING     1- 7-1990", 6},
        {-1, "NOW CALCULATING", 0},
        {-0.5f, "NOW CALCULATING", 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.dayCount);
        Run(Site(45, -120, 8, {1, 1, 1990}, c.dayCount));
        EXPECT_EQ(screen.Row(10), c.lastProgress);
        int filled = 0;
        for (float time : table.riseTime) filled += time != 0 ? 1 : 0;
        EXPECT_EQ(filled, c.filledSlots);
    }
}

TEST_F(SunRunTest, FractionalZoneFilesByTheWholeLocalTime) {
    // Sunset 0h 28min UT less a quarter hour is 0h 13min on the date itself,
    // not 24h 13min on the date before.
    Run(Site(45, -120, 0.25f, {1, 1, 1990}, 3));
    EXPECT_EQ(table.setTime[0], Time(0, 13));
    EXPECT_EQ(table.riseTime[0], Time(15, 23));
}

TEST_F(SunRunTest, EastOfGreenwichTheSunriseBelongsToTheNextLocalDate) {
    // 139.7 east, zone -9: the search for a UT date finds the sunrise at
    // about 21h 51min UT, which is 6h 51min on the next local date.
    Run(Site(35.7f, 139.7f, -9, {1, 1, 1990}, 5));
    EXPECT_EQ(table.riseTime[0], 0.0f);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table.riseTime[k], Time(6, 51));
        EXPECT_GT(table.setTime[k], 16.5f);
        EXPECT_LT(table.setTime[k], 17.0f);
    }
}

TEST_F(SunRunTest, NearMidnightEstimateNeverReplacesASoundEvent) {
    // 110 west, zone 7: the search for January 7 finds the sunset at 23h
    // 55min UT; the one for January 8 finds the same evening at 0h 0min UT,
    // flagged. Slot 6 keeps the first.
    Run(Site(45, -110, 7, {1, 1, 1990}, 10));
    EXPECT_EQ(table.setTime[6], Time(16, 55));
    EXPECT_EQ(table.setFlag[6], 0.0f);
    // A flagged event still fills a slot that holds none.
    EXPECT_EQ(table.setFlag[7], 1.0f);
}

TEST_F(SunRunTest, DatesWithoutBothEventsFileNothing) {
    // At 70 north the sun stops rising on November 26.
    Run(Site(70, 0, 0, {11, 20, 1990}, 8));
    for (int k = 0; k <= 5; ++k) EXPECT_NE(table.riseTime[k], 0.0f) << k;
    for (int k = 6; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table.riseTime[k], 0.0f);
        EXPECT_EQ(table.riseAzimuth[k], 0.0f);
        EXPECT_EQ(table.setTime[k], 0.0f);
        EXPECT_EQ(table.setAzimuth[k], 0.0f);
    }
    // The last failing date's message follows its progress text; the next
    // date is written over the start of the message's line.
    EXPECT_EQ(screen.Row(10), "NOW CALCULATING    11-29-1990** never rises **");
}

TEST_F(SunRunTest, AFailingFirstDateDoesNotShiftTheSlots) {
    // At 69 north on 1990 July 22 and 23 the evaluation at an estimate
    // finds the sun circumpolar, after noon UT had both events.
    Run(Site(69, 0, 0, {7, 22, 1990}, 7));
    const EventTable fromTheDayBefore = table;
    // The first date's message stands right after "NOW CALCULATING".
    EXPECT_EQ(screen.Row(10).substr(0, 19), "NOW CALCULATING** c");

    Run(Site(69, 0, 0, {7, 23, 1990}, 6));
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table.riseTime[k], fromTheDayBefore.riseTime[k + 1]);
        EXPECT_EQ(table.riseAzimuth[k], fromTheDayBefore.riseAzimuth[k + 1]);
        EXPECT_EQ(table.setTime[k], fromTheDayBefore.setTime[k + 1]);
    }
    EXPECT_EQ(table.riseTime[0], 0.0f);
    EXPECT_NE(table.riseTime[1], 0.0f);
}

TEST_F(SunRunTest, AbsurdParametersEndWithOnlyNumbersInTheTable) {
    // Finite but far outside any calendar: the run must end, and whatever it
    // files must be a number.
    const RunParameters absurd[] = {
        Site(45, -120, 8, {1, 1, 1e30f}, 400),
        Site(45, 1e30f, 1e30f, {1, 1, 1990}, 400),
        Site(45, -120, 8, {1e30f, 1e30f, 1990}, 400),
        Site(45, -120, -3e38f, {1, -3e38f, -3e38f}, 400),
    };
    for (const RunParameters& values : absurd) {
        Run(values);
        for (const auto* column : {&table.riseTime, &table.riseAzimuth, &table.riseFlag, &table.setTime,
                                   &table.setAzimuth, &table.setFlag}) {
            for (float cell : *column) ASSERT_TRUE(std::isfinite(cell));
        }
    }
}

}  // namespace
}  // namespace vesperin
