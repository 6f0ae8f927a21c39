// The interpolated places against ERFA evaluated directly, and ERFA's Moon
// against an independent ephemeris.

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "ephemeris/DeltaT.h"
#include "ephemeris/SkyNodes.h"
#include "ephemeris/tests/EventFixture.h"

namespace vesperin {
namespace {

constexpr double kArcsecond = kDegreesToRadians / 3600;

double Separation(const Vector3& a, const Vector3& b) {
    double p[3] = {a[0], a[1], a[2]};
    double q[3] = {b[0], b[1], b[2]};
    return eraSepp(p, q);
}

// Spans of a year around the fixture's dates; instants spread over each at a
// step that is no fraction of a day.
TEST(SkyNodes, InterpolationFollowsTheDirectPlaces) {
    for (double start : {2447892.5, 2460310.5}) {
        const SkyNodes nodes = BuildSkyNodes(start, start + 366);
        double worstMoon = 0;
        double worstSun = 0;
        double worstSidereal = 0;
        for (double t = start; t < start + 366; t += 0.8137) {
            worstMoon = std::max(worstMoon, Separation(MoonAt(nodes, t).place, DirectMoonPlace(t)));
            worstSun = std::max(worstSun, Separation(SunAt(nodes, t).place, DirectSunPlace(t)));
            const double gast = eraGst06a(t, 0, TerrestrialTime(t), 0);
            worstSidereal = std::max(worstSidereal, std::fabs(eraAnpm(MoonAt(nodes, t).siderealRadians - gast)));
        }
        // Six points a day apart follow the Moon to about 0.5" (the largest
        // seen), the Sun and the sidereal time (IAU 2000B against 2000A
        // included) to under 0.07".
        EXPECT_LT(worstMoon, 1 * kArcsecond) << start;
        EXPECT_LT(worstSun, 0.1 * kArcsecond) << start;
        EXPECT_LT(worstSidereal, 0.1 * kArcsecond) << start;
    }
}

// Delta T left out would put the Moon 30 to 40 arcseconds off; eraMoon98 and
// the fixture's ephemeris differ by about 3.
TEST(SkyNodes, MoonAgreesWithTheFixturesGeocentricPlace) {
    const testing::EventFixture fixture = testing::ReadEventFixture();
    ASSERT_GE(fixture.moonPlaces.size(), 4u);
    for (const testing::FixtureMoonPlace& place : fixture.moonPlaces) {
        double reference[3];
        eraS2p(place.rightAscensionDegrees * kDegreesToRadians, place.declinationDegrees * kDegreesToRadians,
               place.distanceKm, reference);
        const Vector3 moon = DirectMoonPlace(place.jdUt);
        EXPECT_LT(Separation(moon, {reference[0], reference[1], reference[2]}), 5 * kArcsecond) << place.jdUt;
        EXPECT_NEAR(ToSpherical(moon).distance, place.distanceKm, 10) << place.jdUt;
    }
}

// The Sun from the Earth-Moon barycentre of eraPlan94 against ERFA's most
// accurate route (eraEpv00, aberration, IAU 2006/2000A precession-nutation):
// 9" at worst from 1900 to 2100, under 3" RMS; a second of time at sunrise.
TEST(SkyNodes, SunAgreesWithTheFullErfaPlace) {
    double worst = 0;
    double sumOfSquares = 0;
    int count = 0;
    for (double jd = 2415020.5; jd < 2488070.5; jd += 29.37) {
        const double tt = TerrestrialTime(jd);
        double pvh[2][3];
        double pvb[2][3];
        eraEpv00(tt, 0, pvh, pvb);
        double toSun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
        double distance;
        double direction[3];
        eraPn(toSun, &distance, direction);
        double velocity[3];
        for (int i = 0; i < 3; ++i) velocity[i] = pvb[1][i] * ERFA_AULT / ERFA_DAYSEC;
        double apparent[3];
        eraAb(direction, velocity, distance, std::sqrt(1 - eraPdp(velocity, velocity)), apparent);
        double npb[3][3];
        eraPnm06a(tt, 0, npb);
        double ofDate[3];
        eraRxp(npb, apparent, ofDate);
        const double error = Separation(DirectSunPlace(jd), {ofDate[0], ofDate[1], ofDate[2]});
        worst = std::max(worst, error);
        sumOfSquares += error * error;
        ++count;
    }
    EXPECT_LT(worst, 10 * kArcsecond);
    EXPECT_LT(std::sqrt(sumOfSquares / count), 3 * kArcsecond);
}

TEST(SkyNodes, IlluminatedFraction) {
    const SkyNodes nodes = BuildSkyNodes(2447892.5, 2447930.5);
    // Full moon 1990 January 11, 4:56:50 UT, new moon January 26, 19:20:02 UT;
    // ephem's moon_phase there: 0.99963 and 0.00008.
    EXPECT_NEAR(MoonIlluminatedFraction(nodes, 2447902.70613), 0.99963, 0.0002);
    EXPECT_NEAR(MoonIlluminatedFraction(nodes, 2447918.30558), 0.00008, 0.0002);
}

}  // namespace
}  // namespace vesperin
