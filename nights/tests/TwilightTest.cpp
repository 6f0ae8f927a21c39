// Astronomical twilight and the moon's phase from the solved sky against
// reference instants of a modern ephemeris (data/twilight_reference.csv,
// made by make_twilight_fixture.py).

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "astro/Calendar.h"
#include "ephemeris/SkyEvents.h"
#include "nights/tests/ReferenceNights.h"

namespace vesperin {
namespace {

using testing::ReadReferenceNights;
using testing::ReferenceNight;

// The target is a minute; the solver does better than ten seconds.
constexpr double kReferenceTolerance = 10 / kSecondsPerDay;

TEST(TwilightTest, MatchesTheReferenceEphemeris) {
    const std::vector<ReferenceNight> nights = ReadReferenceNights();
    // A file that can't be read gives an empty list, and the loop below would then pass without
    // checking a night.
    ASSERT_GE(nights.size(), 10u);
    for (const ReferenceNight& night : nights) {
        SCOPED_TRACE(night.name);
        const double start = JulianDateFromDayNumber(night.start);
        // The nodes reach a day beyond the one-day window on either side.
        const SkyNodes nodes = BuildSkyNodes(start - 1, start + 2);
        const SiteFrame site = MakeSiteFrame({night.longitude, night.latitude});
        const SkyWindow window = SolveSkyWindow(nodes, site, start, start + 1, TwilightKind::Astronomical);
        EXPECT_EQ(window.DarkAtStart(), night.darkAtStart);

        // NAN stands for "no crossing", as in the reference, so a night without dusk or dawn can
        // be compared too.
        double dusk = NAN;
        double dawn = NAN;
        for (const Crossing& crossing : window.twilight.crossings) {
            // The rising crossing ends the dark, so it is the dawn. The reference lets the check
            // and the assignment below serve both directions.
            double& slot = crossing.rising ? dawn : dusk;
            EXPECT_TRUE(std::isnan(slot)) << "two crossings of one direction";
            slot = DayNumberFromJulianDate(crossing.time);
        }
        for (const auto& [found, expected, what] :
             {std::tuple{dusk, night.dusk, "dusk"}, std::tuple{dawn, night.dawn, "dawn"}}) {
            // NAN is near nothing, not even another NAN, so a missing crossing needs its own
            // check.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(found)) << what << " found where there is none";
            } else {
                EXPECT_NEAR(found, expected, kReferenceTolerance) << what;
            }
        }
        // The reference gives the phase half a day after the start, so it is taken at that instant
        // and not at the window's start.
        EXPECT_NEAR(MoonIlluminatedFraction(nodes, start + 0.5), night.moonPhase, 0.01);
    }
}

}  // namespace
}  // namespace vesperin
