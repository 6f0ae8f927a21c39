/*
 * Checks the conversion from Greenwich sidereal time to universal time, which returns hours and
 * also leaves hours, minutes and seconds in the context. The first conversion for a date keeps the
 * sidereal time at 0h UT together with that date; later ones start from the kept values and write
 * the date back. Setting the date must therefore come before the first conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/SiderealTime.h"

namespace vesperin {
namespace {

// The sum is formed in double and narrowed once, so the seconds do not lose digits at each step.
float Hours(float h, float m, float s) { return float(h + m / 60.0 + s / 3600.0); }

TEST(SiderealTime, ConvertsGreenwichSiderealToUniversalTime) {
    AstroContext context;
    SetWorkingDate(context, {4, 22, 1980});
    SiderealToUniversalTime(context, Hours(4, 40, 5.23f));
    EXPECT_EQ(context.utHours, 14);
    EXPECT_EQ(context.utMinutes, 36);
    EXPECT_NEAR(context.utSeconds, 51.6, 0.1);
}

TEST(SiderealTime, SiderealAtZeroUTOfTheDate) {
    AstroContext context;
    SetWorkingDate(context, {1, 1, 1990});
    // Sidereal 0h comes 24 - 6.6922 = 17.3078 sidereal hours after 0h UT; times 0.99727 that is
    // 17.2605 hours, or 17h 15m 37.9s.
    SiderealToUniversalTime(context, 0);
    EXPECT_NEAR(context.siderealAtZeroUT * 3600.0, 6 * 3600 + 41 * 60 + 32, 0.5);
    EXPECT_EQ(context.utHours, 17);
    EXPECT_EQ(context.utMinutes, 15);
    EXPECT_NEAR(context.utSeconds, 37.9, 0.051);

    // No time has passed since 0h UT, so the difference must stay 0 and not wrap to a full day.
    EXPECT_EQ(SiderealToUniversalTime(context, context.siderealAtZeroUT), 0);
}

TEST(SiderealTime, EveryConversionRestoresTheDateOfTheFirst) {
    AstroContext context;
    SetWorkingDate(context, {1, 1, 1990});
    const float first = SiderealToUniversalTime(context, 5);
    EXPECT_EQ(context.siderealCurrent, 1);
    EXPECT_EQ(context.dayNumberCurrent, 1);
    EXPECT_EQ(context.dayNumber, 32872.5f);

    // The date fields are changed behind the flags' back, which stay at 1, so the next call has to
    // put back all three.
    context.month = 6;
    context.day = 1.5f;
    context.dayNumber = 32872.5f + 0.7f;
    const float again = SiderealToUniversalTime(context, 5);
    EXPECT_EQ(again, first);  // still the first date's sidereal time at 0h
    EXPECT_EQ(context.month, 1);
    EXPECT_EQ(context.day, 1);
    EXPECT_EQ(context.dayNumber, 32872.5f);
}

TEST(SiderealTime, ResultStaysWithinOneSiderealDay) {
    AstroContext context;
    SetWorkingDate(context, {3, 10, 1995});
    for (float sidereal = 0; sidereal <= 24; sidereal += 0.25f) {
        const float ut = SiderealToUniversalTime(context, sidereal);
        EXPECT_GE(ut, 0);
        // A sidereal day lasts 23.934 hours of universal time, the most that can pass before a
        // given sidereal time comes round. Steps of 0.25 are exact in float, so the loop does
        // reach 24.
        EXPECT_LE(ut, 24 * 0.9972695677);
    }
}

TEST(SiderealTime, JanuaryUsesJanuaryZeroOfItsOwnYear) {
    // February 1 lies 32 days after January 0 of the same year.
    AstroContext january;
    SetWorkingDate(january, {1, 1, 1990});
    SiderealToUniversalTime(january, 0);
    AstroContext february;
    SetWorkingDate(february, {2, 1, 1990});
    SiderealToUniversalTime(february, 0);
    // The two dates are 31 days apart and sidereal time gains 0.0657098 hours a day, 2.037 hours
    // in all. Different starting points for the two months would break that difference.
    EXPECT_NEAR(february.siderealAtZeroUT - january.siderealAtZeroUT, 31 * 0.0657098, 1e-4);
}

}  // namespace
}  // namespace vesperin
