// Astronomical twilight against reference instants of a modern ephemeris
// (data/twilight_reference.csv, made by make_twilight_fixture.py), and the
// crossing search on altitudes whose crossings are known exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "night/SkyAltitude.h"
#include "night/Twilight.h"
#include "night/tests/ReferenceNights.h"

namespace vesperin {
namespace {

using testing::ReadReferenceNights;
using testing::ReferenceNight;

constexpr double kMinute = 1.0 / 1440;
// The target is a minute; the method does better than ten seconds to latitude 60.
constexpr double kReferenceTolerance = 10 * kSecondInDays;

TEST(TwilightTest, MatchesTheReferenceEphemeris) {
    const std::vector<ReferenceNight> nights = ReadReferenceNights();
    ASSERT_GE(nights.size(), 10u);
    for (const ReferenceNight& night : nights) {
        SCOPED_TRACE(night.name);
        AstroContext context;
        const Site site{night.longitude, night.latitude * kDegreesToRadians};
        const TwilightWindow window = AstronomicalTwilight(context, site, night.start, night.start + 1);
        EXPECT_EQ(window.darkAtStart, night.darkAtStart);

        double dusk = NAN;
        double dawn = NAN;
        for (const AltitudeCrossing& crossing : window.crossings) {
            double& slot = crossing.rising ? dawn : dusk;
            EXPECT_TRUE(std::isnan(slot)) << "two crossings of one direction";
            slot = crossing.dayNumber;
        }
        for (const auto& [found, expected, what] :
             {std::tuple{dusk, night.dusk, "dusk"}, std::tuple{dawn, night.dawn, "dawn"}}) {
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(found)) << what << " found where there is none";
            } else {
                EXPECT_NEAR(found, expected, kReferenceTolerance) << what;
            }
        }
    }
}

TEST(TwilightTest, IlluminatedFractionFollowsTheElongation) {
    for (const ReferenceNight& night : ReadReferenceNights()) {
        SCOPED_TRACE(night.name);
        AstroContext context;
        const Site site{night.longitude, night.latitude * kDegreesToRadians};
        EXPECT_NEAR(MoonAt(context, site, night.start + 0.5).illuminatedFraction, night.moonPhase, 0.01);
    }
}

// Altitudes (radians) over a window of one day from day number 0, with the
// crossings of a target of 0 known exactly.
struct SyntheticCase {
    const char* name;
    double (*altitude)(double);
    std::vector<std::pair<double, bool>> crossings;  // instant, rising
};

double Line(double t) { return 0.2 * (t - 0.3); }
double Wave(double t) { return 0.5 * std::sin(2 * M_PI * t); }
// A dip below 0 lasting six minutes, between two samples of the search (which
// fall every ten minutes from 0), with equal values at both samples.
double ShortDip(double t) {
    const double middle = 0.5 + 5 * kMinute;
    const double half = 3 * kMinute;
    return 40 * ((t - middle) * (t - middle) - half * half);
}
// A peak that stays below 0: no crossing.
double NearMiss(double t) { return -0.001 - 40 * (t - 0.5) * (t - 0.5); }

TEST(TwilightTest, CrossingSearchFindsEveryCrossingToTheSecond) {
    const SyntheticCase cases[] = {
        {"rising line", Line, {{0.3, true}}},
        {"sine", Wave, {{0.5, false}}},
        {"short dip", ShortDip, {{0.5 + 2 * kMinute, false}, {0.5 + 8 * kMinute, true}}},
        {"near miss", NearMiss, {}},
    };
    for (const SyntheticCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AltitudeCrossing> found = FindAltitudeCrossings(c.altitude, 0, 1, 0);
        ASSERT_EQ(found.size(), c.crossings.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].dayNumber, c.crossings[i].first, 2 * kSecondInDays);
            EXPECT_EQ(found[i].rising, c.crossings[i].second);
        }
    }
}

}  // namespace
}  // namespace vesperin
