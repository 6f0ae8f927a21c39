// A target against a horizon profile: the instants at which it comes into
// the profile's open sky and leaves it, against the reference of an
// independent ephemeris sampled every 10 seconds with the same profile
// (data/horizon_reference.csv and data/horizon_*.hrz, written by
// make_horizon_fixture.py): a tall wall, a narrow gap, a roof and a file of
// 360 altitudes at sites from 60 S to 70 N, every crossing within a minute.
// And the solver's stretches on made-up tracks: a gap passed in under two
// minutes, a vertical edge, a target circling the pole.

#include "nights/HorizonSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "nights/TargetNights.h"
#include "nights/tests/HorizonFixtures.h"
#include "testing/ReferenceRows.h"

namespace vesperin {
namespace {

constexpr double kMinute = 1.0 / kMinutesPerDay;
constexpr double kFloorDegrees = 5;  // the reference's lowest altitude

struct Case {
    double longitude = 0, latitude = 0, ra = 0, dec = 0, startJd = 0;
    std::string profile;
    bool openAtStart = false;
    std::vector<double> rises, sets;
};

std::map<std::string, Case> ReadCases() {
    std::map<std::string, Case> cases;
    for (const std::vector<std::string>& f :
         testing::ReferenceRows(VESPERIN_SOURCE_DIR "/nights/tests/data/horizon_reference.csv")) {
        Case& c = cases[f[0] + " " + f[3] + " " + f[6] + " " + f[7]];
        c.longitude = std::stod(f[1]);
        c.latitude = std::stod(f[2]);
        c.ra = std::stod(f[4]);
        c.dec = std::stod(f[5]);
        c.startJd = std::stod(f[6]);
        c.profile = f[7];
        const double value = std::stod(f[9]);
        if (f[8] == "start") c.openAtStart = value == 1;
        if (f[8] == "rise") c.rises.push_back(value);
        if (f[8] == "set") c.sets.push_back(value);
    }
    return cases;
}

// The reference's spans in the open sky, Julian Dates UT.
std::vector<Interval> ReferenceSpans(const Case& c) {
    std::vector<Interval> spans;
    double since = c.openAtStart ? c.startJd : -1;
    std::size_t rise = 0, set = 0;
    while (rise < c.rises.size() || set < c.sets.size()) {
        if (since >= 0 && set < c.sets.size()) {
            spans.push_back({since, c.sets[set++]});
            since = -1;
        } else if (rise < c.rises.size()) {
            since = c.rises[rise++];
        } else {
            break;
        }
    }
    if (since >= 0) spans.push_back({since, c.startJd + 1});
    return spans;
}

// Whether a span of `list` has both ends within a minute of `span`'s.
bool Matched(const Interval& span, const std::vector<Interval>& list) {
    for (const Interval& other : list) {
        if (std::fabs(other.begin - span.begin) <= kMinute && std::fabs(other.end - span.end) <= kMinute) return true;
    }
    return false;
}

// Spans this short may be missed by the reference's samples, or dropped
// by the plan as a minute's rounding, days.
constexpr double kShortSpanDays = 1.5 * kMinute;

TEST(HorizonSpans, AgreeWithTheReference) {
    const std::map<std::string, Case> cases = ReadCases();
    ASSERT_EQ(cases.size(), 6u * 6 * 2 * 4);
    std::map<std::string, HorizonProfile> profiles;
    ASSERT_NO_FATAL_FAILURE(testing::ReadFixtureProfiles(profiles));
    EXPECT_EQ(profiles["degrees"].format, HorizonFormat::Altitudes);
    int crossings = 0;
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        const SkyNodes nodes = BuildSkyNodes(c.startJd - 1, c.startJd + 2);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        Night dark;
        dark.dark = {{0, 24}};
        const double start = DayNumberFromJulianDate(c.startJd);
        const TargetPlace target{"T", c.ra * kDegreesToRadians, c.dec * kDegreesToRadians};
        PlanOptions options;
        options.minAltitudeDegrees = kFloorDegrees;
        options.horizon = profiles.at(c.profile);
        const TargetPlan plan = SolveTarget(nodes, site, {{start, start + 1, &dark}}, target, options);
        const TargetNight& night = plan.nights.at(0);
        std::vector<Interval> ours;
        for (const Interval& span : night.high) ours.push_back({c.startJd + span.begin / 24, c.startJd + span.end / 24});
        const std::vector<Interval> reference = ReferenceSpans(c);
        for (const Interval& span : reference) {
            if (span.end - span.begin >= kShortSpanDays) {
                EXPECT_TRUE(Matched(span, ours)) << "reference " << span.begin;
            }
        }
        for (const Interval& span : ours) {
            if (span.end - span.begin >= kShortSpanDays) {
                EXPECT_TRUE(Matched(span, reference)) << "ours " << span.begin;
            }
        }
        crossings += int(c.rises.size() + c.sets.size());
        // The hidden time is what the profile takes from the time above 5 degrees.
        options.horizon.reset();
        const TargetPlan bare = SolveTarget(nodes, site, {{start, start + 1, &dark}}, target, options);
        EXPECT_NEAR(night.hiddenHours, bare.nights[0].highHours - night.highHours, 1e-9);
        EXPECT_GE(night.hiddenHours, -1e-9);
    }
    EXPECT_GE(crossings, 400);
}

// A made-up track on the equator: the target rises due east and climbs
// straight up, 15 degrees an hour (nearly), its azimuth 90 until the zenith.
TargetTrack EquatorTrack() { return {0, 1, 0, 1, -kTwoPi / 4}; }

TEST(HorizonSpans, StretchesOnMadeUpTracks) {
    // A star of declination 20 seen from 40 N passes a vertex every few
    // minutes; a slot 0.4 degrees wide with vertical edges in the trees
    // lets it through for about a minute and a half.
    const double latitude = 40 * kDegreesToRadians;
    const double declination = 20 * kDegreesToRadians;
    const TargetTrack track{std::sin(latitude), std::cos(latitude), std::sin(declination), std::cos(declination),
                            -kTwoPi / 4};
    // Its azimuth four hours after the start, and a slot centred there.
    const double slotCentre = DirectionAt(track, 4).azimuthRadians / kDegreesToRadians;
    const double altitude = DirectionAt(track, 4).altitudeRadians / kDegreesToRadians;
    const HorizonProfile slot = MakeHorizonProfile(
        "slot", {{0, 80, {}}, {slotCentre - 0.2, 80, {}}, {slotCentre - 0.2, 0, {}}, {slotCentre + 0.2, 0, {}},
                 {slotCentre + 0.2, 80, {}}});
    const std::vector<Interval> open = OpenSkySpans(track, MakeAltitudeLimit(slot, 0), {{0, 12}});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_LT(open[0].begin, 4);
    EXPECT_GT(open[0].end, 4);
    EXPECT_GT(open[0].end - open[0].begin, 1.0 / 60);
    EXPECT_LT(open[0].end - open[0].begin, 3.0 / 60);
    EXPECT_GT(altitude, 20);

    // Rising straight up in the east through a wall 30 high from 80 to 100
    // degrees: hidden from the horizon up to 30 degrees, two hours.
    const HorizonProfile wall =
        MakeHorizonProfile("wall", {{0, 0, {}}, {80, 0, {}}, {80, 30, {}}, {100, 30, {}}, {100, 0, {}}});
    const std::vector<Interval> east = OpenSkySpans(EquatorTrack(), MakeAltitudeLimit(wall, 0), {{0.01, 5}});
    ASSERT_EQ(east.size(), 1u);
    EXPECT_NEAR(east[0].begin, 30.0 / 360 * 24 / 1.00273781191135448, 1e-4);
    EXPECT_DOUBLE_EQ(east[0].end, 5);

    // A roof over the whole sky above 60 degrees: from 60 degrees up to the
    // zenith and down again the target is hidden, and open either side.
    const HorizonProfile roof = MakeHorizonProfile("roof", {{0, 0, 60.0}});
    const std::vector<Interval> under = OpenSkySpans(EquatorTrack(), MakeAltitudeLimit(roof, 0), {{0.01, 11.9}});
    ASSERT_EQ(under.size(), 2u);
    const double hoursPerDegree = 24 / 360.0 / 1.00273781191135448;
    EXPECT_NEAR(under[0].end, 60 * hoursPerDegree, 1e-4);
    EXPECT_NEAR(under[1].begin, 120 * hoursPerDegree, 1e-4);

    // Circling the pole from 70 N (declination 80), its azimuth swinging
    // between about 329 and 31 degrees and back, through treetops of 62 to
    // 75 degrees: the spans found agree with dense sampling.
    const double north = 70 * kDegreesToRadians;
    const double polar = 80 * kDegreesToRadians;
    const TargetTrack circling{std::sin(north), std::cos(north), std::sin(polar), std::cos(polar), 0};
    const HorizonProfile trees =
        MakeHorizonProfile("trees", {{340, 10, {}}, {350, 75, {}}, {5, 62, {}}, {20, 70, {}}, {40, 10, {}}});
    const std::vector<Interval> found = OpenSkySpans(circling, MakeAltitudeLimit(trees, 0), {{0, 24}});
    // Dense sampling, every 5 seconds.
    int disagree = 0;
    for (double t = 0; t < 24; t += 5.0 / 3600) {
        const SkyDirection d = DirectionAt(circling, t);
        const HorizonLimit limit = LimitAt(trees, d.azimuthRadians / kDegreesToRadians);
        const bool openSky = d.altitudeRadians / kDegreesToRadians >= limit.lowerDegrees;
        bool inside = false;
        for (const Interval& span : found) inside = inside || (t >= span.begin && t < span.end);
        if (inside != openSky) {
            // Only beside a crossing, within the sampling step.
            bool near = false;
            for (const Interval& span : found) {
                near = near || std::fabs(t - span.begin) < 10.0 / 3600 || std::fabs(t - span.end) < 10.0 / 3600;
            }
            if (!near) ++disagree;
        }
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GE(found.size(), 2u);
}

}  // namespace
}  // namespace vesperin
