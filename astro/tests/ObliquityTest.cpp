/*
 * Pins the obliquity, the nutation and the turn from ecliptic to equatorial coordinates for noon
 * of 1990 June 15. Everything passes through one AstroContext: the date goes in first, the
 * routines leave their results in its fields, and flags beside them decide whether a later call
 * computes again. The tests therefore check the numbers and also when earlier results may be
 * reused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Obliquity.h"

namespace vesperin {
namespace {

AstroContext AtNoonOf(float month, float day, float year) {
    AstroContext context;
    SetWorkingDate(context, {month, day + 0.5f, year});
    return context;
}

TEST(Obliquity, MeanObliquityAndNutationOfTheDate) {
    AstroContext context = AtNoonOf(6, 15, 1990);
    MeanObliquity(context);
    Nutation(context);
    EXPECT_NEAR(context.meanObliquity * 3600.0, 23 * 3600 + 26 * 60 + 26, 0.5);
    EXPECT_NEAR(context.nutationInLongitude * 3600.0, 12.8, 0.05);
    EXPECT_NEAR(context.nutationInObliquity * 3600.0, 5.48, 0.005);
}

TEST(Obliquity, ComputedOncePerDate) {
    AstroContext context = AtNoonOf(6, 15, 1990);
    Nutation(context);
    MeanObliquity(context);
    const float nutation = context.nutationInLongitude;
    const float obliquity = context.meanObliquity;
    context.dayNumber += 200;  // a later instant of the date: caches stay
    Nutation(context);
    MeanObliquity(context);
    EXPECT_EQ(context.nutationInLongitude, nutation);
    EXPECT_EQ(context.meanObliquity, obliquity);

    // The trig flag is raised by hand, so a 0 afterwards can only come from Nutation. With its own
    // flag cleared, Nutation works from the day number moved on by 200 and must give another
    // value.
    context.obliquityTrigCurrent = 1;
    context.nutationCurrent = 0;
    Nutation(context);
    EXPECT_NE(context.nutationInLongitude, nutation);
    EXPECT_EQ(context.obliquityTrigCurrent, 0);  // new nutation, new obliquity trig
}

TEST(EclipticToEquatorial, CardinalPointsOfTheEcliptic) {
    AstroContext context = AtNoonOf(6, 15, 1990);
    Nutation(context);
    const float pi = 3.1415927f;
    struct Case {
        float longitude, rightAscension, declinationInObliquities;
    };
    const Case cases[] = {
        {0, 0, 0},
        {pi / 2, pi / 2, 1},
        {pi, pi, 0},
        {3 * pi / 2, 3 * pi / 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longitude);
        context.eclipticLongitude = c.longitude;
        context.eclipticLatitude = 0;
        EclipticToEquatorial(context);
        // The test itself calls only Nutation, so the mean obliquity read here was filled in by
        // the calls above; it has to be read after them.
        const double trueObliquity = (context.meanObliquity + context.nutationInObliquity) * 0.01745329252;
        EXPECT_NEAR(context.rightAscension, c.rightAscension, 2e-6);
        EXPECT_NEAR(context.declination, c.declinationInObliquities * trueObliquity, 2e-6);
    }
}

TEST(EclipticToEquatorial, QuadrantsAndReuseWithinADate) {
    AstroContext context = AtNoonOf(6, 15, 1990);
    Nutation(context);
    // tan 2.5 is about -0.75, so a bare arc tangent would lie near -0.60; the half turn added for
    // a negative cosine brings it to about 2.54.
    context.eclipticLongitude = 2.5f;  // negative cosine
    EclipticToEquatorial(context);
    EXPECT_GT(context.rightAscension, 3.1415927f / 2);
    EXPECT_LT(context.rightAscension, 3 * 3.1415927f / 2);

    context.eclipticLongitude = 5.8f;  // positive cosine, negative arc tangent
    EclipticToEquatorial(context);
    EXPECT_GT(context.rightAscension, 3 * 3.1415927f / 2);
    EXPECT_LT(context.rightAscension, 2 * 3.1415927f);

    // A fresh context holds nothing from the conversion at 2.5, so exact equality shows that reuse
    // within a date does not change a single bit.
    AstroContext fresh = AtNoonOf(6, 15, 1990);
    Nutation(fresh);
    fresh.eclipticLongitude = 5.8f;
    EclipticToEquatorial(fresh);
    EXPECT_EQ(fresh.declination, context.declination);
    EXPECT_EQ(fresh.rightAscension, context.rightAscension);
}

}  // namespace
}  // namespace vesperin
