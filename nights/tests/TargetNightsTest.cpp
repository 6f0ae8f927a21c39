// A target's altitude and its distance from the moon against the reference
// of an independent ephemeris (data/target_reference.csv, written by
// make_target_fixture.py): crossings of 30 degrees and transits within a
// minute, the moon's distance within 0.1 degree, at sites from 60 S to 82 N.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "nights/MoonlitHours.h"
#include "nights/TargetNights.h"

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
    std::ifstream in(VESPERIN_SOURCE_DIR "/nights/tests/data/target_reference.csv");
    std::map<std::string, Case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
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
        EXPECT_NEAR(MoonSeparationDegrees(nodes, site, target, c.moonJd), c.moonSeparation, 0.1);
        // The altitude the chart draws, at the reference's instants: 30
        // degrees at each crossing (within the 0.25 degree a minute may
        // move it), its transit altitude at the transit.
        const auto altitudeAt = [&](double jd) { return AltitudeDegreesAt(night, c.latitude, (jd - c.startJd) * 24); };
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
        if (c.reach == TargetReach::AlwaysAbove) EXPECT_NEAR(plan.nights[0].highHours, 12, 1e-9);
        if (c.reach == TargetReach::NeverRises || c.reach == TargetReach::NeverReaches) {
            EXPECT_EQ(plan.nights[0].highHours, 0);
        }
    }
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
