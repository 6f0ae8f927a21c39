// Every crossing at the fixture's sites against the independent ephemeris:
// the same events, each within a minute once both are rounded to the minute.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ephemeris/SkyEvents.h"
#include "ephemeris/tests/EventFixture.h"

namespace vesperin {
namespace {

constexpr double kMinutesPerDay = 1440;

// Whole minutes since JD 0, which began at noon, so they fall on the minutes of the UT clock. JD
// 2447892.5 gives 3524965200, which needs a long of more than 32 bits.
long RoundedMinute(double jd) { return std::lround(jd * kMinutesPerDay); }

// Any depth other than 6 or 12 counts as astronomical, which is how 18 gets there.
TwilightKind KindOf(int degrees) {
    return degrees == 6 ? TwilightKind::Civil : degrees == 12 ? TwilightKind::Nautical : TwilightKind::Astronomical;
}

struct Solved {
    bool aboveAtStart = false;
    std::vector<Crossing> crossings;
};

// The span solved as consecutive one-day windows, checked to join up.
std::map<std::string, Solved> SolveSite(const testing::FixtureSite& site) {
    // Built once for the whole span and shared by all its one-day windows.
    const SkyNodes nodes = BuildSkyNodes(site.startJdUt, site.endJdUt);
    const SiteFrame frame = MakeSiteFrame({site.longitudeDegrees, site.latitudeDegrees});
    std::map<std::string, Solved> solved;
    auto append = [](Solved& into, const CrossingSeries& part, bool first) {
        if (first) into.aboveAtStart = part.aboveAtStart;
        // The side on which the series stands so far: above after a rising, below after a falling,
        // and the starting side while there is no crossing. For the first window this compares the
        // side with itself; from the second on it catches a crossing lost or found twice at a
        // boundary.
        const bool before = into.crossings.empty() ? into.aboveAtStart : into.crossings.back().rising;
        EXPECT_EQ(part.aboveAtStart, before) << "a window starts on the other side than the last ended";
        into.crossings.insert(into.crossings.end(), part.crossings.begin(), part.crossings.end());
    };
    for (int degrees : site.twilightDegrees) {
        const std::string name = "TW" + std::to_string(degrees);
        // The last window is cut at the span's end: a span from 100.5 to 103 ends with the window
        // 102.5 to 103.
        for (double start = site.startJdUt; start < site.endJdUt; start += 1) {
            const bool first = start == site.startJdUt;
            const SkyWindow window =
                SolveSkyWindow(nodes, frame, start, std::min(start + 1, site.endJdUt), KindOf(degrees));
            append(solved[name], window.twilight, first);
            // Sun and Moon are collected on the first depth's pass only, or their crossings would
            // be listed once per depth. A site without any twilight depth would get neither
            // series.
            if (degrees == site.twilightDegrees.front()) {
                append(solved["SUN"], window.sun, first);
                append(solved["MOON"], window.moon, first);
            }
        }
    }
    return solved;
}

TEST(SkyEvents, EveryCrossingOfTheFixtureWithinAMinute) {
    const testing::EventFixture fixture = testing::ReadEventFixture();
    // Without this an unread fixture would pass, as the loop would have nothing to compare.
    ASSERT_GE(fixture.sites.size(), 6u);
    for (const testing::FixtureSite& site : fixture.sites) {
        const std::map<std::string, Solved> solved = SolveSite(site);
        for (const auto& [name, reference] : site.series) {
            SCOPED_TRACE(site.code + " " + name);
            // A reference series that was not solved throws here instead of being compared with an
            // empty one.
            const Solved& ours = solved.at(name);
            EXPECT_EQ(ours.aboveAtStart, reference.aboveAtStart);
            // Rising and falling alternate, so the two lists pair off in order.
            ASSERT_EQ(ours.crossings.size(), reference.events.size());
            for (std::size_t i = 0; i < ours.crossings.size(); ++i) {
                const testing::FixtureEvent& want = reference.events[i];
                EXPECT_EQ(ours.crossings[i].rising, want.rising) << i;
                // The limit holds for the rounded minutes, not the raw gap: 10:00.5 and 10:02.4
                // round to 10:01 and 10:02 and pass, while 10:00.4 and 10:01.6 round to 10:00 and
                // 10:02 and fail.
                EXPECT_LE(std::labs(RoundedMinute(ours.crossings[i].time) - RoundedMinute(want.jdUt)), 1)
                    << "event " << i << " at JD " << want.jdUt << ", off by "
                    << (ours.crossings[i].time - want.jdUt) * kMinutesPerDay << " minutes, rate "
                    << want.rateArcsecPerMinute << " arcsec/min";
            }
        }
    }
}

}  // namespace
}  // namespace vesperin
