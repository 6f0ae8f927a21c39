/*
 * Checks the horizon geometry that turns a latitude, a declination, a right ascension and a
 * vertical shift into sidereal times and azimuths of rising and setting. Inputs and outputs share
 * one AstroContext, and the status is both returned and kept there. Only BothEvents means fresh
 * outputs; with the other statuses tested here the earlier ones stay in place, so a caller has to
 * look at the status first.
 */
#include <gtest/gtest.h>

#include <string>

#include "astro/Angles.h"
#include "astro/RiseSet.h"

namespace vesperin {
namespace {

struct Geometry {
    AstroContext context;
    // Angles come in as degrees and are stored as radians, but the right ascension stays in hours
    // and the shift is already in radians.
    Geometry(float latitudeDegrees, float declinationDegrees, float rightAscensionHours, float shift) {
        context.latitudeRadians = DegToRad(latitudeDegrees);
        context.declination = DegToRad(declinationDegrees);
        context.rightAscensionHours = rightAscensionHours;
        context.verticalShift = shift;
    }
};

TEST(RiseSetGeometry, MidLatitudeRisingAndSetting) {
    Geometry g(45.5f, 24.3f, 5.56f, 0.014593f);
    EXPECT_EQ(RiseSetGeometry(g.context), EventStatus::BothEvents);
    // Rising and setting lie equally far either side of the right ascension: 5.56 - 7.92 wraps to
    // 21.64 h, and 5.56 + 7.92 is 13.48 h. The azimuths mirror each other about north, 53 + 307 =
    // 360.
    EXPECT_NEAR(g.context.riseSiderealTime, 21 + 38.5 / 60, 0.1 / 60);
    EXPECT_NEAR(g.context.setSiderealTime, 13 + 28.8 / 60, 0.1 / 60);
    EXPECT_NEAR(RadToDeg(g.context.riseAzimuth), 53.0, 0.05);
    EXPECT_NEAR(RadToDeg(g.context.setAzimuth), 307.0, 0.05);
    EXPECT_EQ(RiseSetMessage(EventStatus::BothEvents), nullptr);
}

TEST(RiseSetGeometry, EquatorWithAndWithoutHorizonShift) {
    for (float ra : {0.0f, 3.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(ra);
        Geometry plain(0, 0, ra, 0);
        ASSERT_EQ(RiseSetGeometry(plain.context), EventStatus::BothEvents);
        EXPECT_NEAR(plain.context.riseSiderealTime, WrapRange(ra + 18, 24), 1e-5);
        EXPECT_NEAR(plain.context.setSiderealTime, WrapRange(ra + 6, 24), 1e-5);
        EXPECT_NEAR(plain.context.riseAzimuth, 3.1415927 / 2, 1e-6);
        EXPECT_NEAR(plain.context.setAzimuth, 3 * 3.1415927 / 2, 1e-6);

        Geometry shifted(0, 0, ra, 0.014593f);
        ASSERT_EQ(RiseSetGeometry(shifted.context), EventStatus::BothEvents);
        // Each difference is taken in the direction the shift moves the event. 0.014593 radians
        // are 0.836 degrees, and at 15 degrees an hour that makes 3.34 minutes on the equator.
        const double earlier = WrapRange(plain.context.riseSiderealTime - shifted.context.riseSiderealTime, 24);
        const double later = WrapRange(shifted.context.setSiderealTime - plain.context.setSiderealTime, 24);
        EXPECT_NEAR(earlier * 60, 3.3, 0.05);
        EXPECT_NEAR(later * 60, 3.3, 0.05);
    }
}

TEST(RiseSetGeometry, DaysWithoutACrossingKeepTheOutputsAndSaySo) {
    struct Case {
        float latitudeDegrees, declinationDegrees;
        EventStatus status;
        const char* message;
    };
    // At 45.5 degrees the limit is a declination of 44.5 either way, so 50 stays up and -50 stays
    // down. With both angles at 90 the two cosines vanish and no hour angle can be formed.
    const Case cases[] = {
        {45.5f, 50, EventStatus::Circumpolar, "** circumpolar **"},
        {45.5f, -50, EventStatus::NeverRises, "** never rises **"},
        {90, 90, EventStatus::ImpossibleCalculation, "** impossible calculation **"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Declination 0 first gives a day with both events, so the outputs hold real values that
        // the second call could overwrite.
        Geometry g(c.latitudeDegrees, 0, 5.56f, 0);
        ASSERT_EQ(RiseSetGeometry(g.context), EventStatus::BothEvents);
        const AstroContext before = g.context;
        g.context.declination = DegToRad(c.declinationDegrees);
        EXPECT_EQ(RiseSetGeometry(g.context), c.status);
        EXPECT_EQ(g.context.eventStatus, c.status);
        EXPECT_EQ(g.context.riseSiderealTime, before.riseSiderealTime);
        EXPECT_EQ(g.context.setSiderealTime, before.setSiderealTime);
        EXPECT_EQ(g.context.riseAzimuth, before.riseAzimuth);
        EXPECT_EQ(g.context.setAzimuth, before.setAzimuth);
        EXPECT_STREQ(RiseSetMessage(c.status), c.message);
    }
}

// 66.5 + 23.5 = 90, so the path just touches the horizon due north. The azimuth there is reported
// as a full turn, not as 0, for rising and setting alike; 6.2831855 is two pi as a float.
TEST(RiseSetGeometry, AzimuthOfExactlyNorthIsTwoPi) {
    Geometry g(66.5f, 23.5f, 6, 0);
    ASSERT_EQ(RiseSetGeometry(g.context), EventStatus::BothEvents);
    EXPECT_EQ(g.context.riseAzimuth, 6.2831855f);
    EXPECT_EQ(g.context.setAzimuth, 6.2831855f);
}

TEST(RiseSetGeometry, PolesFollowTheSkyNotTheRoundingResidue) {
    struct Case {
        float latitude, declination;
        EventStatus status;
    };
    // At a pole the altitude equals the declination, with its sign turned in the south, all day
    // long. Ten degrees are far more than the shift of 0.84, so the sign alone decides.
    const Case cases[] = {
        {90, 10, EventStatus::Circumpolar},
        {90, -10, EventStatus::NeverRises},
        {-90, -10, EventStatus::Circumpolar},
        {-90, 10, EventStatus::NeverRises},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.declination);
        Geometry g(c.latitude, c.declination, 5, 0.014593f);
        EXPECT_EQ(RiseSetGeometry(g.context), c.status);
    }
}

// The range is added or taken off once at most, so -30 ends at -6, and the upper bound itself
// stays: 24 is a legal result beside 0.
TEST(WrapRange, AtMostOneStepEachWay) {
    EXPECT_EQ(WrapRange(-1, 24), 23);
    EXPECT_EQ(WrapRange(25, 24), 1);
    EXPECT_EQ(WrapRange(24, 24), 24);
    EXPECT_EQ(WrapRange(-30, 24), -6);
}

}  // namespace
}  // namespace vesperin
