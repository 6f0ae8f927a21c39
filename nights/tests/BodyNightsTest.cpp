// A planet's and the Moon's nights: the window is the time the body stands
// at or above the limit with the sun 6 degrees down, whatever the plan's
// twilight, checked minute by minute against the altitudes themselves; the
// Moon has no moon-free time; the chart's altitude follows the body. Held
// to a horizon profile, a planet's and the Moon's crossings of its open sky
// agree within a minute with an independent ephemeris sampled every 10
// seconds against the same profiles (data/body_horizon_reference.csv,
// written by make_horizon_fixture.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "ephemeris/Planets.h"
#include "nights/BodyNights.h"
#include "nights/tests/HorizonFixtures.h"
#include "testing/ReferenceRows.h"

namespace vesperin {
namespace {

constexpr double kMinuteHours = 1.0 / 60;

// A body's nights with what the plan's bodies share prepared for them.
TargetPlan Solve(const SkyNodes& nodes, const SiteFrame& site, const std::vector<TargetWindow>& windows,
                 const TargetPlace& target, const PlanOptions& options) {
    return SolveBodyTarget(nodes, PrepareBrightBodies(nodes, site, windows, true), site, windows, target, options);
}

bool Inside(const std::vector<Interval>& spans, double hours) {
    return std::any_of(spans.begin(), spans.end(), [&](const Interval& s) { return s.begin <= hours && hours < s.end; });
}

struct BodyCase {
    const char* name;
    TargetPlace target;
    double longitude, latitude;
    double startJd;  // a local noon, UT
};

const BodyCase kCases[] = {
    // Venus in the evening, 46 degrees east of the Sun in August 2026, low
    // in the west for 20 minutes.
    {"Venus Denver", {"Venus", 0, 0, TargetKind::Planet, Planet::Venus}, -104.98, 39.74, 2461267.25},
    // Mercury at its greatest elongation west of 2025 April 21, in the
    // morning from the south.
    {"Mercury Santiago", {"Mercury", 0, 0, TargetKind::Planet, Planet::Mercury}, -70.67, -33.45, 2460786.2},
    // Jupiter at opposition, up all night.
    {"Jupiter Berlin", {"Jupiter", 0, 0, TargetKind::Planet, Planet::Jupiter}, 13.4, 52.5, 2461050.96},
    // The Moon at 69.6 N in the polar night, and at first quarter in Denver.
    {"Moon Tromso", {"Moon", 0, 0, TargetKind::Moon, Planet::Mercury}, 18.95, 69.65, 2461047.95},
    {"Moon Denver", {"Moon", 0, 0, TargetKind::Moon, Planet::Mercury}, -104.98, 39.74, 2461392.29},
};

TEST(BodyNights, WindowIsHighWithTheSunSixDegreesDown) {
    for (const BodyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const SkyNodes nodes = BuildSkyNodes(c.startJd - 1, c.startJd + 3);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        // Astronomical darkness and a moon up for part of the night: neither
        // the plan's twilight nor its dark time moves a bright body's window.
        Night night;
        night.dark = {{8, 14}};
        night.moonUp = {{10, 12}};
        PlanOptions options;
        options.minAltitudeDegrees = 10;
        const double start = DayNumberFromJulianDate(c.startJd);
        const TargetPlan plan = Solve(nodes, site, {{start, start + 1, &night}}, c.target, options);
        PlanOptions civil = options;
        civil.twilight = TwilightKind::Civil;
        const TargetPlan same = Solve(nodes, site, {{start, start + 1, &night}}, c.target, civil);
        ASSERT_EQ(plan.nights.size(), 1u);
        const TargetNight& t = plan.nights[0];
        EXPECT_EQ(t.high.size(), same.nights[0].high.size());
        EXPECT_DOUBLE_EQ(t.highHours, same.nights[0].highHours);
        EXPECT_GT(t.highHours, 0.2);
        const std::vector<Interval> sunDown = SunBelowBrightBodyLimit(nodes, site, c.startJd, 24);
        const bool moon = c.target.kind == TargetKind::Moon;
        const PlanetNodes planet = BuildPlanetNodes(c.target.planet, nodes, BuildEarthNodes(nodes));
        for (double hours = 0; hours < 24; hours += kMinuteHours) {
            const double jd = c.startJd + hours / kHoursPerDay;
            const double altitude =
                (moon ? MoonAltitude(nodes, site, jd) : PlanetAltitude(planet, site, jd)) / kDegreesToRadians;
            const double sun = SunAltitude(nodes, site, jd) / kDegreesToRadians;
            // A minute of the body's or the sun's motion from either level is an edge.
            if (std::fabs(altitude - 10) < 0.3 || std::fabs(sun + 6) < 0.3) continue;
            EXPECT_EQ(Inside(t.high, hours), altitude >= 10 && sun <= -6) << hours << " h: " << altitude << ", sun " << sun;
            EXPECT_EQ(Inside(sunDown, hours), sun <= -6) << hours;
            // The chart's altitude, a straight line between quarter hours.
            EXPECT_NEAR(AltitudeDegreesAt(t, hours), altitude, 0.3) << hours;
        }
        for (const Interval& span : t.high) EXPECT_GE(span.end - span.begin, kMinuteHours);
        if (moon) {
            EXPECT_TRUE(t.moonFree.empty());
            EXPECT_EQ(t.moonFreeHours, 0);
        } else {
            EXPECT_NEAR(t.moonFreeHours, TotalHours(Difference(t.high, night.moonUp)), 1e-9);
            EXPECT_TRUE(t.moonSeparationDegrees.has_value());
        }
        ASSERT_TRUE(t.figures.has_value());
    }
}

// The figures at the middle of the longest span high: the Moon's lit
// fraction as the night's, Venus a crescent east of the Sun.
TEST(BodyNights, FiguresAtTheMiddleOfTheWindow) {
    const SkyNodes nodes = BuildSkyNodes(kCases[0].startJd - 1, kCases[4].startJd + 3);
    Night night;
    PlanOptions options;
    options.minAltitudeDegrees = 10;
    for (const BodyCase& c : {kCases[0], kCases[4]}) {
        SCOPED_TRACE(c.name);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        const double start = DayNumberFromJulianDate(c.startJd);
        const TargetPlan plan = Solve(nodes, site, {{start, start + 1, &night}}, c.target, options);
        const TargetNight& t = plan.nights[0];
        ASSERT_TRUE(t.figures && t.longest);
        const double middle = c.startJd + (t.longest->begin + t.longest->end) / 2 / kHoursPerDay;
        if (c.target.kind == TargetKind::Moon) {
            EXPECT_NEAR(t.figures->illuminatedFraction, MoonIlluminatedFraction(nodes, middle), 1e-9);
        } else {
            const PlanetFigures expected = PlanetFiguresAt(Planet::Venus, middle);
            EXPECT_NEAR(t.figures->magnitude, expected.magnitude, 0.001);
            EXPECT_TRUE(t.figures->east);
            EXPECT_NEAR(t.figures->elongationDegrees, 46, 1.5);
            EXPECT_LT(t.figures->illuminatedFraction, 0.6);
        }
    }
}

// The run's events: Jupiter's opposition of 2026 January 10 and Venus's
// greatest elongation east of 2026 August 15 (the almanacs' dates).
TEST(BodyNights, EventsOfTheRun) {
    const double start = 2461041.5;  // 2026-01-01 0h UT
    const SkyNodes nodes = BuildSkyNodes(start, start + 260);
    const SiteFrame site = MakeSiteFrame({13.4, 52.5});
    std::vector<Night> nights(250);
    std::vector<TargetWindow> windows;
    for (int k = 0; k < 250; ++k) {
        const double day = DayNumberFromJulianDate(start) + k + 0.5;
        windows.push_back({day, day + 1, &nights[std::size_t(k)]});
    }
    const TargetPlan jupiter =
        Solve(nodes, site, windows, {"Jupiter", 0, 0, TargetKind::Planet, Planet::Jupiter}, PlanOptions{});
    ASSERT_FALSE(jupiter.events.empty());
    EXPECT_EQ(jupiter.events[0].kind, PlanetEventKind::Opposition);
    EXPECT_NEAR(jupiter.events[0].jdUt, 2461050.5, 1);  // 2026-01-10
    const TargetPlan venus =
        Solve(nodes, site, windows, {"Venus", 0, 0, TargetKind::Planet, Planet::Venus}, PlanOptions{});
    const auto east = std::find_if(venus.events.begin(), venus.events.end(), [](const PlanetEvent& e) {
        return e.kind == PlanetEventKind::GreatestElongationEast;
    });
    ASSERT_NE(east, venus.events.end());
    EXPECT_NEAR(east->jdUt, 2461267.5, 1);  // 2026-08-15
    const TargetPlan moon = Solve(nodes, site, windows, {"Moon", 0, 0, TargetKind::Moon, Planet::Mercury},
                                            PlanOptions{});
    EXPECT_TRUE(moon.events.empty());
}

// Venus at its superior conjunction of 2026 January 6 stands high by day
// only: with the sun 6 degrees down it never rises in those nights, and its
// title must not promise a window; Jupiter at opposition reaches the limit.
TEST(BodyNights, ReachInItsOwnDarkness) {
    const double start = 2461043.3;  // 2026-01-03, a Denver noon
    const SkyNodes nodes = BuildSkyNodes(start - 1, start + 8);
    const SiteFrame site = MakeSiteFrame({-104.98, 39.74});
    std::vector<Night> nights(6);
    std::vector<TargetWindow> windows;
    for (int k = 0; k < 6; ++k) {
        const double day = DayNumberFromJulianDate(start) + k;
        windows.push_back({day, day + 1, &nights[std::size_t(k)]});
    }
    const TargetPlan venus =
        Solve(nodes, site, windows, {"Venus", 0, 0, TargetKind::Planet, Planet::Venus}, PlanOptions{});
    EXPECT_EQ(venus.reach, TargetReach::NeverRises);
    for (const TargetNight& night : venus.nights) {
        EXPECT_EQ(night.highHours, 0);
        EXPECT_GT(night.highestDegrees, 20);  // by day
    }
    const TargetPlan jupiter =
        Solve(nodes, site, windows, {"Jupiter", 0, 0, TargetKind::Planet, Planet::Jupiter}, PlanOptions{});
    EXPECT_EQ(jupiter.reach, TargetReach::Reaches);
}

struct HorizonCase {
    double longitude = 0, latitude = 0, startJd = 0;
    std::string body, profile;
    bool openAtStart = false;
    std::vector<double> crossings;  // rising and setting in turn, Julian Dates UT
};

std::map<std::string, HorizonCase> ReadHorizonCases() {
    std::map<std::string, HorizonCase> cases;
    for (const std::vector<std::string>& f :
         testing::ReferenceRows(VESPERIN_SOURCE_DIR "/nights/tests/data/body_horizon_reference.csv")) {
        HorizonCase& c = cases[f[0] + " " + f[3] + " " + f[4] + " " + f[5]];
        c.longitude = std::stod(f[1]);
        c.latitude = std::stod(f[2]);
        c.body = f[3];
        c.startJd = std::stod(f[4]);
        c.profile = f[5];
        if (f[6] == "start") {
            c.openAtStart = f[7] == "1";
        } else {
            c.crossings.push_back(std::stod(f[7]));
        }
    }
    return cases;
}

// The spans of a day from its side at the start and its crossings.
std::vector<Interval> SpansOfDay(bool openAtStart, const std::vector<double>& crossings, double startJd) {
    std::vector<Interval> spans;
    double since = openAtStart ? startJd : -1;
    for (const double t : crossings) {
        if (since >= 0) {
            spans.push_back({since, t});
            since = -1;
        } else {
            since = t;
        }
    }
    if (since >= 0) spans.push_back({since, startJd + 1});
    return spans;
}

bool MatchedWithinAMinute(const Interval& span, const std::vector<Interval>& list) {
    const double minute = 1.0 / kMinutesPerDay;
    return std::any_of(list.begin(), list.end(), [&](const Interval& other) {
        return std::fabs(other.begin - span.begin) <= minute && std::fabs(other.end - span.end) <= minute;
    });
}

TEST(BodyNights, HorizonCrossingsAgreeWithTheReference) {
    const std::map<std::string, HorizonCase> cases = ReadHorizonCases();
    ASSERT_EQ(cases.size(), 6u * 2 * 2 * 4);
    std::map<std::string, HorizonProfile> profiles;
    ASSERT_NO_FATAL_FAILURE(testing::ReadFixtureProfiles(profiles));
    // Spans this short may be missed by the reference's samples, or dropped
    // by the plan as a minute's rounding, days.
    const double shortest = 1.5 / kMinutesPerDay;
    int crossings = 0;
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        const SkyNodes nodes = BuildSkyNodes(c.startJd - 1, c.startJd + 2);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        const double start = DayNumberFromJulianDate(c.startJd);
        Night night;
        const std::vector<TargetWindow> windows = {{start, start + 1, &night}};
        // The whole day counts (the reference leaves the sun out).
        BrightBodySky sky;
        sky.earth = BuildEarthNodes(nodes);
        sky.sunDown = {{{0, 24}}};
        const TargetPlace target = c.body == "Moon" ? TargetPlace{"Moon", 0, 0, TargetKind::Moon, Planet::Mercury}
                                                    : TargetPlace{"Jupiter", 0, 0, TargetKind::Planet, Planet::Jupiter};
        PlanOptions options;
        options.minAltitudeDegrees = 5;  // the reference's lowest altitude
        options.horizon = profiles.at(c.profile);
        const TargetNight result = SolveBodyTarget(nodes, sky, site, windows, target, options).nights.at(0);
        std::vector<Interval> ours;
        for (const Interval& span : result.high) ours.push_back({c.startJd + span.begin / 24, c.startJd + span.end / 24});
        const std::vector<Interval> reference = SpansOfDay(c.openAtStart, c.crossings, c.startJd);
        for (const Interval& span : reference) {
            if (span.end - span.begin >= shortest) {
                EXPECT_TRUE(MatchedWithinAMinute(span, ours)) << "reference " << span.begin;
            }
        }
        for (const Interval& span : ours) {
            if (span.end - span.begin >= shortest) {
                EXPECT_TRUE(MatchedWithinAMinute(span, reference)) << "ours " << span.begin;
            }
        }
        crossings += int(c.crossings.size());
        // The hidden time is what the profile takes from the time above 5 degrees.
        options.horizon.reset();
        const TargetNight bare = SolveBodyTarget(nodes, sky, site, windows, target, options).nights.at(0);
        EXPECT_NEAR(result.hiddenHours, bare.highHours - result.highHours, 1e-9);
        ASSERT_FALSE(result.horizonSamples.empty());
    }
    EXPECT_GE(crossings, 150);
}

}  // namespace
}  // namespace vesperin
