// Delta T against the values its source tabulates and its own joins.

#include <gtest/gtest.h>

#include "ephemeris/DeltaT.h"

namespace vesperin {
namespace {

struct DeltaTCase {
    double year;
    double seconds;  // Espenak and Meeus, NASA TP-2006-214141: the constant of the piece at its origin
    double tolerance;
};

TEST(DeltaT, ValuesOfTheSource) {
    const DeltaTCase cases[] = {
        {0, 10583.6, 1e-9},   {1000, 1574.2, 1e-9}, {1600, 120, 1e-9},   {1700, 8.83, 1e-9},
        {1800, 13.72, 1e-9},  {1860, 7.62, 1e-9},   {1900, -2.79, 1e-9}, {1920, 21.20, 1e-9},
        {1950, 29.07, 1e-9},  {1975, 45.45, 1e-9},  {2000, 63.86, 1e-9},
        // Hand-evaluated: 1990 from the 1986-2005 piece at t = -10; 2020 from 2005-2050 at t = 20.
        {1990, 56.894641, 1e-6}, {2020, 71.599, 1e-9},
        // Beyond the polynomials, the parabola -20 + 32 u^2, u = (year - 1820) / 100.
        {2200, -20 + 32 * 3.8 * 3.8, 1e-9}, {-1000, -20 + 32 * 28.2 * 28.2, 1e-6},
    };
    for (const DeltaTCase& c : cases) EXPECT_NEAR(DeltaTSeconds(c.year), c.seconds, c.tolerance) << c.year;
}

// Where one piece hands over to the next the source's fits agree to within a
// few seconds (its own joins, nothing of ours).
TEST(DeltaT, PiecesJoin) {
    const double joins[] = {-500, 500, 1600, 1700, 1800, 1860, 1900, 1920, 1941, 1961, 1986, 2005, 2050, 2150};
    for (double year : joins) {
        EXPECT_NEAR(DeltaTSeconds(year - 1e-9), DeltaTSeconds(year), 5) << year;
    }
}

TEST(DeltaT, TerrestrialTimeRunsAheadOfUniversalTime) {
    // 2000 January 1.5 UT: Delta T of 63.86 s at the decimal year 2000.0014.
    const double jd = 2451545.0;
    EXPECT_NEAR((TerrestrialTime(jd) - jd) * kSecondsPerDay, 63.86, 0.01);
    EXPECT_DOUBLE_EQ(JulianDateFromDayNumber(32873.5), 2447893.5);  // 1990 January 1, 0h
}

}  // namespace
}  // namespace vesperin
