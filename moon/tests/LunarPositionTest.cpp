#include "moon/LunarPosition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesperin {
namespace {

AstroContext AtDayNumber(float dayNumber) {
    AstroContext context;
    context.dayNumber = dayNumber;
    context.dayNumberCurrent = 1;
    return context;
}

TEST(LunarPosition, WorkedDayNumbers) {
    struct Case {
        float dayNumber;
        double longitude, latitude, parallax;  // radians, three significant digits
    };
    const Case cases[] = {
        {0, 4.63, 0.00804, 0.0172},
        {36525, 3.90, 0.0903, 0.0158},
        {-36525, 5.75, -0.0803, 0.0166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayNumber);
        AstroContext context = AtDayNumber(c.dayNumber);
        LunarPosition(context);
        EXPECT_NEAR(context.moonLongitude, c.longitude, 0.005);
        EXPECT_NEAR(context.moonLatitude, c.latitude, std::fabs(c.latitude) * 0.0006 + 0.000005);
        EXPECT_NEAR(context.moonParallax, c.parallax, 0.00005);
        EXPECT_EQ(context.dayNumber, c.dayNumber);
    }
}

TEST(LunarPosition, DayNumberComesFromTheWorkingDateOnlyWhenStale) {
    AstroContext fromDate;
    fromDate.month = 1;
    fromDate.day = 1.5f;
    fromDate.year = 2000;
    LunarPosition(fromDate);
    EXPECT_EQ(fromDate.dayNumber, 36525);
    EXPECT_EQ(fromDate.dayNumberCurrent, 1);

    AstroContext written = AtDayNumber(36525);
    written.month = 7;  // ignored while the day number is current
    LunarPosition(written);
    EXPECT_EQ(written.moonLongitude, fromDate.moonLongitude);
    EXPECT_EQ(written.moonLatitude, fromDate.moonLatitude);
    EXPECT_EQ(written.moonParallax, fromDate.moonParallax);
}

// The quotients of the revolution terms are rounded to float, which puts the
// 2000 longitude about 0.00024 radian above the double-precision value of
// the same formulas (3.89734); a quotient kept in double shows here.
TEST(LunarPosition, SinglePrecisionQuotientsShowInTheLongitude) {
    AstroContext context = AtDayNumber(36525);
    LunarPosition(context);
    EXPECT_NEAR(context.moonLongitude - 3.89734, 0.00024, 0.00003);
}

TEST(LunarPosition, LongitudeStaysWithinOneTurnAcrossTheCenturies) {
    for (float dayNumber = -73000; dayNumber <= 73000; dayNumber += 97.31f) {
        AstroContext context = AtDayNumber(dayNumber);
        LunarPosition(context);
        ASSERT_GE(context.moonLongitude, 0) << dayNumber;
        ASSERT_LE(context.moonLongitude, 6.2831855f) << dayNumber;
    }
}

TEST(WrapLongitude, StepsByWholeTurnsAndEndsAreKept) {
    struct Case {
        float input, expected;
    };
    const Case cases[] = {
        {0, 0},
        {6.2831855f, 6.2831855f},
        {-0.5f, float(-0.5 + 6.2831855f)},
        {7, float(7 - double(6.2831855f))},
        {20, float(float(float(20 - double(6.2831855f)) - double(6.2831855f)) - double(6.2831855f))},
        {-13, float(float(-13 + double(6.2831855f)) + double(6.2831855f)) + 6.2831855f},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapLongitude(c.input), c.expected) << c.input;
}

// An absurd year gives a longitude of many millions of turns, where a float
// step of one turn changes nothing: the wrap must still end, in range.
TEST(WrapLongitude, EndsForHugeAndNonFiniteValues) {
    const float huge[] = {1e9f, -1e9f, 3e38f, -3e38f, 1e3f, -1e3f};
    for (float value : huge) {
        const float wrapped = WrapLongitude(value);
        EXPECT_GE(wrapped, 0) << value;
        EXPECT_LE(wrapped, 6.2831855f) << value;
    }
    EXPECT_TRUE(std::isnan(WrapLongitude(INFINITY)));

    AstroContext context = AtDayNumber(3.6e11f);  // around the year 1e9
    LunarPosition(context);
    EXPECT_GE(context.moonLongitude, 0);
    EXPECT_LE(context.moonLongitude, 6.2831855f);
}

}  // namespace
}  // namespace vesperin
