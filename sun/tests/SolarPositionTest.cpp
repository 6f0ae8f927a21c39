#include "sun/SolarPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesperin {
namespace {

// Reference values from the same elements evaluated throughout in double
// precision. Holding about 90 revolutions in single precision costs up to
// 5e-5 radians, so the results must agree within 1e-4.
struct LongitudeCase {
    float dayNumber;
    double longitude;    // radians
    double meanAnomaly;  // degrees
};

TEST(SolarLongitude, FollowsTheElementsAcrossCenturies) {
    const LongitudeCase cases[] = {
        {0.0f, 4.880669794, 358.47583},         // T = 0: every reduced term vanishes
        {36525.0f, 4.893506498, 717.5254279},   // T = 1: mean anomaly left near 718 degrees
        {-36525.0f, 4.867853380, 359.4259321},  // before 1900: fractions stay in [0, 1)
        {32872.0f, 4.883390454, 717.1276820},   // 1989 December 31.5
        {33043.5f, 1.560017829, 526.1581265},   // 1990 June 21.0
    };
    for (const LongitudeCase& c : cases) {
        SCOPED_TRACE(c.dayNumber);
        EXPECT_NEAR(SolarLongitude(c.dayNumber), c.longitude, 1e-4);
        EXPECT_NEAR(SolarMeanElementsAt(c.dayNumber).meanAnomaly, c.meanAnomaly, 5e-3);
    }
}

TEST(SolarLongitude, ElementsAtTheEpochAreTheConstantTerms) {
    const SolarMeanElements elements = SolarMeanElementsAt(0);
    EXPECT_EQ(elements.meanLongitude, 279.69668f);
    EXPECT_EQ(elements.meanAnomaly, 358.47583f);
    EXPECT_EQ(elements.eccentricity, 0.01675104f);
    // About 279.6 degrees.
    EXPECT_NEAR(SolarLongitude(0) * 57.29577951, 279.64, 0.01);
}

TEST(SolarLongitude, StaysWithinTheFullCircle) {
    // Daily steps over years 1600 to 2400 at a quarter-day offset.
    for (float day = -109572.75f; day < 182622.0f; day += 1.0f) {
        const float longitude = SolarLongitude(day);
        ASSERT_GE(longitude, 0.0f) << day;
        ASSERT_LE(longitude, kSolarFullCircle) << day;
    }
}

TEST(SolarLongitude, AbsurdDayNumbersStillReturn) {
    // Huge centuries overflow the elements; the wrap must not spin on them.
    const float days[] = {1e9f, -1e9f, 1e20f, 3e38f, -3e38f, std::numeric_limits<float>::infinity()};
    for (float day : days) {
        const float longitude = SolarLongitude(day);
        EXPECT_TRUE(std::isnan(longitude) || (longitude >= 0 && longitude <= kSolarFullCircle)) << day;
    }
}

TEST(SolveKepler, ZeroAnomalyGivesZero) {
    EXPECT_EQ(SolveKepler(0.0f, 0.01675104f), 0.0f);
}

TEST(SolveKepler, NegativeAnomalyIsReducedFirst) {
    const float fromNegative = SolveKepler(-0.1f, 0.01675104f);
    EXPECT_EQ(fromNegative, SolveKepler(kSolarFullCircle - 0.1f, 0.01675104f));
    // The true anomaly lies in (-pi, pi): about -0.1 less 2 e sin 0.1.
    EXPECT_NEAR(fromNegative, -0.1 - 2 * 0.01675104 * std::sin(0.1), 1e-4);
}

TEST(SolveKepler, SolvesTheEquation) {
    const double e = 0.0167;
    for (float m = -7.0f; m < 14.0f; m += 0.25f) {
        const double nu = SolveKepler(m, float(e));
        const double eccentric = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
        const double residual = std::remainder(eccentric - e * std::sin(eccentric) - m, 2 * M_PI);
        EXPECT_NEAR(residual, 0.0, 2e-6) << m;
    }
}

TEST(SolveKepler, EndsForEccentricitiesWithoutConvergence) {
    // Newton's method never meets the tolerance for these; the solver must
    // still return, and a not-a-number input gives a not-a-number result
    // rather than an invented angle.
    const float eccentricities[] = {5.0f, -95.0f, 50.0f};
    for (float e : eccentricities) EXPECT_FALSE(std::isinf(SolveKepler(1.0f, e))) << e;
    EXPECT_TRUE(std::isnan(SolveKepler(1.0f, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(SolveKepler(std::numeric_limits<float>::infinity(), 0.0167f)));
}

}  // namespace
}  // namespace vesperin
