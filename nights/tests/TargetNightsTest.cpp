// A target's altitude and its distance from the moon against the reference
// of an independent ephemeris (data/target_reference.csv, written by
// make_target_fixture.py): crossings of 30 degrees and transits within a
// minute, the moon's distance within 0.1 degree, at sites from 60 S to 82 N.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "ephemeris/TopocentricMoon.h"
#include "nights/MoonlitHours.h"
#include "nights/SolvedNights.h"
#include "nights/TargetNights.h"
#include "nights/tests/TestRuns.h"
#include "testing/ReferenceRows.h"

namespace vesperin {
namespace {

constexpr double kMinute = 1.0 / kMinutesPerDay;

struct Case {
    double longitude = 0, latitude = 0, ra = 0, dec = 0, startJd = 0;
    std::vector<double> rises, sets;
    double transitJd = NAN, transitAltitude = NAN;
    double moonJd = NAN, moonSeparation = NAN;
};

std::map<std::string, Case> ReadCases() {
    std::map<std::string, Case> cases;
    for (const std::vector<std::string>& f :
         testing::ReferenceRows(VESPERIN_SOURCE_DIR "/nights/tests/data/target_reference.csv")) {
        Case& c = cases[f[0] + " " + f[3] + " " + f[6]];
        c.longitude = std::stod(f[1]);
        c.latitude = std::stod(f[2]);
        c.ra = std::stod(f[4]);
        c.dec = std::stod(f[5]);
        c.startJd = std::stod(f[6]);
        const double value = std::stod(f[8]);
        if (f[7] == "rise") c.rises.push_back(value);
        if (f[7] == "set") c.sets.push_back(value);
        if (f[7] == "transit") std::tie(c.transitJd, c.transitAltitude) = std::pair(value, std::stod(f[9]));
        if (f[7] == "moon") std::tie(c.moonJd, c.moonSeparation) = std::pair(value, std::stod(f[9]));
    }
    return cases;
}

TEST(TargetNights, AgreeWithTheReference) {
    const std::map<std::string, Case> cases = ReadCases();
    ASSERT_GE(cases.size(), 150u);
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        const SkyNodes nodes = BuildSkyNodes(c.startJd - 1, c.startJd + 2);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        // A night dark all day with the moon down: the target's own spans.
        Night dark;
        dark.dark = {{0, 24}};
        const double start = DayNumberFromJulianDate(c.startJd);
        const TargetPlace target{"T", c.ra * kDegreesToRadians, c.dec * kDegreesToRadians};
        const TargetPlan plan = SolveTarget(nodes, site, {{start, start + 1, &dark}}, target, PlanOptions{});
        ASSERT_EQ(plan.nights.size(), 1u);
        const TargetNight& night = plan.nights[0];
        std::vector<double> rises, sets;
        for (const Interval& span : night.high) {
            if (span.begin > 0) rises.push_back(c.startJd + span.begin / 24);
            if (span.end < 24) sets.push_back(c.startJd + span.end / 24);
        }
        ASSERT_EQ(rises.size(), c.rises.size());
        ASSERT_EQ(sets.size(), c.sets.size());
        for (std::size_t i = 0; i < rises.size(); ++i) EXPECT_NEAR(rises[i], c.rises[i], kMinute) << "rise";
        for (std::size_t i = 0; i < sets.size(); ++i) EXPECT_NEAR(sets[i], c.sets[i], kMinute) << "set";
        if (!std::isnan(c.transitJd)) {
            ASSERT_TRUE(night.transitHours.has_value());
            EXPECT_NEAR(c.startJd + *night.transitHours / 24, c.transitJd, kMinute);
            EXPECT_NEAR(night.transitAltitudeDegrees, c.transitAltitude, 0.01);
        }
        // The moon's distance the moon avoidance takes.
        const StarOfDate star = ApparentStar(nodes, c.moonJd, target.rightAscensionRadians, target.declinationRadians);
        const Vector3 direction = DirectionOf(star.rightAscension, star.declination);
        EXPECT_NEAR(MoonlightAtPoint(nodes, site, c.moonJd, direction, SkyConditions{}).separationDegrees,
                    c.moonSeparation, 0.1);
        // The altitude the chart draws, at the reference's instants: 30
        // degrees at each crossing (within the 0.25 degree a minute may
        // move it), its transit altitude at the transit.
        // (A structured binding is captured by an init-capture: clang 14 captures no binding.)
        const auto altitudeAt = [&, &reference = c](double jd) {
            return AltitudeDegreesAt(night, (jd - reference.startJd) * 24);
        };
        for (const std::vector<double>* crossings : {&c.rises, &c.sets}) {
            for (const double jd : *crossings) {
                EXPECT_NEAR(altitudeAt(jd), 30, 0.25) << "crossing at " << jd;
            }
        }
        if (!std::isnan(c.transitJd)) {
            EXPECT_NEAR(altitudeAt(c.transitJd), c.transitAltitude, 0.01);
        }
    }
}

// What holds at a site whatever the night, by the declination alone.
TEST(TargetNights, ReachInWords) {
    const struct {
        double latitude, declination;
        TargetReach reach;
    } cases[] = {
        {52.5, 89.3, TargetReach::AlwaysAbove},   // the pole star from Berlin
        {52.5, -60, TargetReach::NeverRises},
        {52.5, -30, TargetReach::NeverReaches},   // 7.5 degrees at best
        {52.5, 41.3, TargetReach::Reaches},
        {-90, -72, TargetReach::AlwaysAbove},     // at the south pole: fixed at 72 degrees
        {-90, -10, TargetReach::NeverReaches},
    };
    const SkyNodes nodes = BuildSkyNodes(2460325.0 - 1, 2460325.0 + 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declination);
        const SiteFrame site = MakeSiteFrame({13.4, c.latitude});
        Night dark;
        dark.dark = {{6, 18}};
        const double start = DayNumberFromJulianDate(2460325.0);
        const TargetPlan plan =
            SolveTarget(nodes, site, {{start, start + 1, &dark}}, {"T", 0, c.declination * kDegreesToRadians}, PlanOptions{});
        EXPECT_EQ(plan.reach, c.reach);
        if (c.reach == TargetReach::AlwaysAbove) {
            EXPECT_NEAR(plan.nights[0].highHours, 12, 1e-9);
        }
        if (c.reach == TargetReach::NeverRises || c.reach == TargetReach::NeverReaches) {
            EXPECT_EQ(plan.nights[0].highHours, 0);
        }
    }
}

// The reach over a plan's nights, from their own altitudes: the apparent
// place of 1620 or 2480 lies two or three degrees from the J2000 one, so
// the J2000 declination alone calls these targets wrongly. Each label is
// held against the nightly figures, and those against the altitude itself.
TEST(TargetNights, ReachFromTheNightsOwnAltitudes) {
    const struct {
        const char* what;
        CivilDate start;
        double latitude, raDegrees, decDegrees;
        TargetReach reach;
    } cases[] = {
        // The plan once said "never reaches" and showed no table, while
        // PLAN-TARGETS.CSV had 116 minutes a night.
        {"2500, -9 at 52.5 N", {2500, 9, 20}, 52.5, 0, -9, TargetReach::Reaches},
        {"2075, -20.2 at 40 N", {2075, 9, 20}, 40, 0.5, -20.2, TargetReach::Reaches},
        // Once "above 30 degrees all day and night", its lowest 29.7.
        {"2075, 80.1 at 40 N", {2075, 9, 20}, 40, 180, 80.1, TargetReach::Reaches},
        {"2075, M 31 at 40 N", {2075, 9, 20}, 40, 10.68, 41.27, TargetReach::Reaches},
        // J2000: 30.3 degrees at best; in 1620 about 28.
        {"1620, -7.2 at 52.5 N", {1620, 3, 1}, 52.5, 0, -7.2, TargetReach::NeverReaches},
        // J2000: 28.9 degrees at its lowest; in 1620 about 31.
        {"1620, 78.9 at 40 N", {1620, 3, 1}, 40, 180, 78.9, TargetReach::AlwaysAbove},
        {"2480, 78.9 at 40 N", {2480, 12, 1}, 40, 0, 78.9, TargetReach::AlwaysAbove},
        // J2000: a degree up at transit; in 2480 under the horizon.
        {"2480, -36.5 at 52.5 N", {2480, 12, 1}, 52.5, 180, -36.5, TargetReach::NeverRises},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunParameters values = testing::TestRun(0, float(c.latitude), float(c.start.year),
                                                      float(c.start.month), float(c.start.day), 5);
        PlanOptions options;
        options.targets = {{"T", c.raDegrees * kDegreesToRadians, c.decDegrees * kDegreesToRadians}};
        const SolvedNights solved = SolveNights(values, EventTable{}, EventTable{}, options);
        ASSERT_EQ(solved.targets.size(), 1u);
        const TargetPlan& plan = solved.targets[0];
        EXPECT_EQ(plan.reach, c.reach);
        ASSERT_EQ(plan.nights.size(), solved.nights.size());
        for (std::size_t k = 0; k < plan.nights.size(); ++k) {
            const TargetNight& night = plan.nights[k];
            const double windowHours = (solved.windows[k].end - solved.windows[k].start) * 24;
            double highest = -90;
            double lowest = 90;
            for (double hours = 0; hours <= windowHours; hours += 1.0 / 60) {
                const double altitude = AltitudeDegreesAt(night, hours);
                highest = std::max(highest, altitude);
                lowest = std::min(lowest, altitude);
            }
            EXPECT_NEAR(night.highestDegrees, highest, 0.01) << "night " << k;
            EXPECT_NEAR(night.lowestDegrees, lowest, 0.01) << "night " << k;
            const double darkHours = TotalHours(solved.nights[k].dark);
            if (plan.reach == TargetReach::AlwaysAbove) {
                EXPECT_NEAR(night.highHours, darkHours, 1e-9);
            }
            if (plan.reach == TargetReach::NeverReaches || plan.reach == TargetReach::NeverRises) {
                EXPECT_EQ(night.highHours, 0);
                EXPECT_LT(night.highestDegrees, plan.limitDegrees);
            }
            if (plan.reach == TargetReach::NeverRises) {
                EXPECT_LT(night.highestDegrees, 0);
            }
        }
        if (plan.reach == TargetReach::Reaches) {
            const auto reaches = [&](const TargetNight& n) { return n.highestDegrees >= plan.limitDegrees; };
            const auto sinks = [&](const TargetNight& n) { return n.lowestDegrees < plan.limitDegrees; };
            EXPECT_TRUE(std::any_of(plan.nights.begin(), plan.nights.end(), reaches));
            EXPECT_TRUE(std::any_of(plan.nights.begin(), plan.nights.end(), sinks));
        }
    }
}

// No span of a target is shorter than a minute, and each begins and ends
// on a whole minute of the window, as the night's dark and moon spans do:
// a crossing of the limit seconds from the end of twilight once made a
// "19:20-19:20" span with no free time. Targets at every hour of right
// ascension over a month, so that crossings fall near every dark edge.
TEST(TargetNights, SpansAreWholeMinutesAndNoSlivers) {
    const RunParameters values = testing::TestRun(13.4f, 52.5f, 2024, 3, 1, 30);
    PlanOptions options;
    for (int ra = 0; ra < 360; ra += 5) {
        for (int dec = -30; dec <= 60; dec += 15) {
            options.targets.push_back({"T", ra * kDegreesToRadians, dec * kDegreesToRadians});
        }
    }
    const SolvedNights solved = SolveNights(values, EventTable{}, EventTable{}, options);
    int spans = 0;
    for (const TargetPlan& plan : solved.targets) {
        for (const TargetNight& night : plan.nights) {
            for (const std::vector<Interval>* list : {&night.high, &night.moonFree, &night.usableMoonlit}) {
                for (const Interval& span : *list) {
                    ++spans;
                    EXPECT_GE(span.end - span.begin, 1.0 / 60 - 1e-9);
                    if (list != &night.usableMoonlit) {
                        EXPECT_NEAR(span.begin * 60, std::round(span.begin * 60), 1e-6);
                        EXPECT_NEAR(span.end * 60, std::round(span.end * 60), 1e-6);
                    }
                }
            }
            EXPECT_EQ(night.moonSeparationDegrees.has_value(), !night.high.empty());
        }
    }
    EXPECT_GT(spans, 5000);
}

// DIST / (1 + (A / WIDTH)^2) at 15,6, hand-worked: 15 at full moon, 7.5
// six days from it, 3 twelve days from it.
TEST(TargetNights, MoonAvoidanceShrinksWithThePhase) {
    const MoonAvoidance avoidance{15, 6};
    EXPECT_DOUBLE_EQ(AvoidanceDegrees(avoidance, 0), 15);
    EXPECT_DOUBLE_EQ(AvoidanceDegrees(avoidance, 6), 7.5);
    EXPECT_DOUBLE_EQ(AvoidanceDegrees(avoidance, 12), 3);
}

}  // namespace
}  // namespace vesperin
