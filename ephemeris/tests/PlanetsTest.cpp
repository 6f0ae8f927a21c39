// The planets and the Moon as targets against an independent ephemeris
// (data/planet_reference.csv, written by make_planet_fixture.py from
// PyEphem's VSOP87 and ELP) at sites from 60 S to 70 N, 1900 to 2100.

#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "ephemeris/Planets.h"
#include "ephemeris/SkyEvents.h"

namespace vesperin {
namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kArcsecond = kDegreesToRadians / 3600;

struct Day {
    std::string site;
    double longitude = 0, latitude = 0;
    std::string body;  // empty for the Sun at -6 degrees
    double startJd = 0;
    std::vector<Crossing> crossings;
    double transitJd = NAN, transitAltitude = NAN;
};

struct Figures {
    std::string body;
    double jd = 0, magnitude = 0, diameter = 0, fraction = 0, elongation = 0;
};

struct Event {
    std::string body, kind;
    double jd = 0;
};

struct Reference {
    std::map<std::string, Day> days;
    std::vector<Figures> figures;
    std::vector<Event> events;
};

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) f.push_back(cell);
    return f;
}

const Reference& ReadReference() {
    static const Reference reference = [] {
        Reference r;
        std::ifstream in(VESPERIN_SOURCE_DIR "/ephemeris/tests/data/planet_reference.csv");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> f = Fields(line);
            auto day = [&](const std::string& body, const std::string& start) -> Day& {
                Day& d = r.days[f[1] + " " + body + " " + start];
                d.site = f[1];
                d.longitude = std::stod(f[2]);
                d.latitude = std::stod(f[3]);
                d.body = body;
                d.startJd = std::stod(start);
                return d;
            };
            if (f[0] == "X") day(f[4], f[5]).crossings.push_back({std::stod(f[7]), f[6] == "rise"});
            if (f[0] == "C") day("", f[4]).crossings.push_back({std::stod(f[6]), f[5] == "rise"});
            if (f[0] == "T") {
                Day& d = day(f[4], f[5]);
                d.transitJd = std::stod(f[6]);
                d.transitAltitude = std::stod(f[7]);
            }
            if (f[0] == "F") {
                r.figures.push_back({f[1], std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5]),
                                     std::stod(f[6])});
            }
            if (f[0] == "V") r.events.push_back({f[1], f[2], std::stod(f[3])});
        }
        return r;
    }();
    return reference;
}

constexpr double kLimitDegrees = 15;  // the fixture's altitude

Planet PlanetOf(const std::string& name) { return *PlanetNamed(name); }

TEST(Planets, NamesInAnyCase) {
    EXPECT_EQ(PlanetNamed("jupiter"), Planet::Jupiter);
    EXPECT_EQ(PlanetNamed("NEPTUNE"), Planet::Neptune);
    EXPECT_EQ(PlanetNamed("Mercury"), Planet::Mercury);
    EXPECT_FALSE(PlanetNamed("jup"));
    EXPECT_FALSE(PlanetNamed("Pluto"));
    EXPECT_FALSE(PlanetNamed(""));
    EXPECT_FALSE(PlanetNamed("Moon"));
}

// Spans around the fixture's dates, instants at no fraction of a day: the
// places and the figures from the nodes (the Earth on the frames' nodes) as
// from ERFA directly. What is left of the places is the frame's
// interpolation, the same for the Moon and the Sun.
TEST(Planets, InterpolationFollowsTheDirectPlaces) {
    for (double start : {2416184.5, 2451544.5, 2487000.5}) {
        const SkyNodes sky = BuildSkyNodes(start, start + 400);
        for (Planet planet : kPlanets) {
            const PlanetNodes nodes = BuildPlanetNodes(planet, sky, BuildEarthNodes(sky));
            double worst = 0;
            for (double t = start; t < start + 400; t += 0.7371) {
                const Vector3 a = PlanetAt(nodes, t).place;
                const Vector3 b = DirectPlanetPlace(planet, t);
                double p[3] = {a[0], a[1], a[2]};
                double q[3] = {b[0], b[1], b[2]};
                worst = std::max(worst, eraSepp(p, q));
                // The figures from the nodes' geometry as from ERFA's.
                const PlanetFigures interpolated = PlanetFiguresAt(nodes, t);
                const PlanetFigures direct = PlanetFiguresAt(planet, t);
                ASSERT_NEAR(interpolated.magnitude, direct.magnitude, 1e-3) << PlanetName(planet) << " at " << t;
                ASSERT_NEAR(interpolated.diameterArcseconds, direct.diameterArcseconds, 1e-3);
                ASSERT_NEAR(interpolated.elongationDegrees, direct.elongationDegrees, 1e-4);
                ASSERT_NEAR(interpolated.illuminatedFraction, direct.illuminatedFraction, 1e-5);
            }
            EXPECT_LT(worst, 0.1 * kArcsecond) << PlanetName(planet) << " from " << start;
        }
    }
}

// Every reference crossing of 15 degrees has one of ours of the same kind
// within a minute, and none of ours is without one; the transits and their
// altitudes agree. The window is widened by a minute each side so that a
// crossing at its very edge is matched either way.
TEST(Planets, CrossingsAndTransitsWithinAMinute) {
    int crossings = 0;
    int transits = 0;
    for (const auto& [key, day] : ReadReference().days) {
        if (day.body.empty()) continue;
        const SkyNodes sky = BuildSkyNodes(day.startJd - 1, day.startJd + 2);
        const SiteFrame site = MakeSiteFrame({day.longitude, day.latitude});
        const bool moon = day.body == "Moon";
        const PlanetNodes planet = BuildPlanetNodes(moon ? Planet::Mercury : PlanetOf(day.body), sky, BuildEarthNodes(sky));
        const double begin = day.startJd - kMinute;
        const double end = day.startJd + 1 + kMinute;
        const CrossingSeries ours = moon ? MoonAltitudeCrossings(sky, site, kLimitDegrees, begin, end)
                                         : PlanetAltitudeCrossings(planet, site, kLimitDegrees, begin, end);
        for (const Crossing& expected : day.crossings) {
            const auto match = std::find_if(ours.crossings.begin(), ours.crossings.end(), [&](const Crossing& c) {
                return c.rising == expected.rising && std::fabs(c.time - expected.time) < kMinute;
            });
            EXPECT_NE(match, ours.crossings.end()) << key << (expected.rising ? " rise " : " set ") << expected.time;
            ++crossings;
        }
        for (const Crossing& c : ours.crossings) {
            if (c.time < day.startJd + kMinute || c.time > day.startJd + 1 - kMinute) continue;
            const bool known = std::any_of(day.crossings.begin(), day.crossings.end(), [&](const Crossing& e) {
                return e.rising == c.rising && std::fabs(c.time - e.time) < kMinute;
            });
            EXPECT_TRUE(known) << key << " has an extra crossing at " << c.time;
        }
        if (!std::isnan(day.transitJd)) {
            const double t = moon ? MoonTransit(sky, site, day.transitJd + 0.1)
                                  : PlanetTransit(planet, site, day.transitJd + 0.1);
            EXPECT_NEAR(t, day.transitJd, kMinute) << key;
            const double altitude = (moon ? MoonAltitude(sky, site, t) : PlanetAltitude(planet, site, t)) / kDegreesToRadians;
            EXPECT_NEAR(altitude, day.transitAltitude, 0.02) << key;
            ++transits;
        }
    }
    EXPECT_GT(crossings, 400);
    EXPECT_GT(transits, 250);
}

// The Sun's centre at 6 degrees below the horizon: the civil twilight edge
// that bounds a bright target's window.
TEST(Planets, SunSixDegreeEdgesWithinAMinute) {
    int edges = 0;
    for (const auto& [key, day] : ReadReference().days) {
        if (!day.body.empty()) continue;
        const SkyNodes sky = BuildSkyNodes(day.startJd - 1, day.startJd + 2);
        const SiteFrame site = MakeSiteFrame({day.longitude, day.latitude});
        // Both the plan's civil twilight and the bright bodies' own search.
        const double begin = day.startJd - kMinute;
        const double end = day.startJd + 1 + kMinute;
        const SkyWindow window = SolveSkyWindow(sky, site, begin, end, TwilightKind::Civil);
        const CrossingSeries sixDown = SunAltitudeCrossings(sky, site, -6, begin, end);
        for (const Crossing& expected : day.crossings) {
            for (const std::vector<Crossing>* ours : {&window.twilight.crossings, &sixDown.crossings}) {
                const bool found = std::any_of(ours->begin(), ours->end(), [&](const Crossing& c) {
                    return c.rising == expected.rising && std::fabs(c.time - expected.time) < kMinute;
                });
                EXPECT_TRUE(found) << key << (expected.rising ? " rise " : " set ") << expected.time;
            }
            ++edges;
        }
        EXPECT_EQ(sixDown.crossings.size(), window.twilight.crossings.size()) << key;
    }
    EXPECT_GT(edges, 50);
}

// Where the two magnitude formulas are the same model, within 0.2 of each
// other. PyEphem keeps the older phase curves (Harris 1961, Mueller's
// Saturn), which Mallama and Hilton replaced from later photometry; they
// part where that photometry corrected them, and there our figure is kept
// to its own formula only:
// - Mercury, phase angle under 20 degrees (the opposition surge, up to 0.5
//   brighter) and over 95 (the crescent; up to 2 apart beyond 150);
// - Venus, phase angle over 70 degrees (up to 0.6 brighter toward the
//   crescent);
// - Saturn, whose rings PyEphem adds by -2.60 sin B + 1.25 sin^2 B to -8.68
//   and we by -1.825 sin B to -8.914 (with a phase term): 0.23 apart edge-on,
//   0.1-0.25 otherwise, so held to 0.25.
struct MagnitudeAgreement {
    Planet planet;
    double fromPhaseDegrees, toPhaseDegrees, tolerance;
};
constexpr MagnitudeAgreement kMagnitudeAgreement[] = {
    {Planet::Mercury, 20, 95, 0.2}, {Planet::Venus, 0, 70, 0.2},    {Planet::Mars, 0, 180, 0.2},
    {Planet::Jupiter, 0, 180, 0.2}, {Planet::Saturn, 0, 180, 0.25}, {Planet::Uranus, 0, 180, 0.2},
    {Planet::Neptune, 0, 180, 0.2},
};

// Magnitudes as above; diameters within 1 %, the illuminated fraction within
// 0.01 and the elongation within 0.1 degree on its side of the Sun, always.
TEST(Planets, FiguresAgreeWithTheReference) {
    int magnitudes = 0;
    int compared = 0;
    for (const Figures& expected : ReadReference().figures) {
        const Planet planet = PlanetOf(expected.body);
        const PlanetFigures ours = PlanetFiguresAt(planet, expected.jd);
        const std::string where = expected.body + " at " + std::to_string(expected.jd);
        for (const MagnitudeAgreement& agreement : kMagnitudeAgreement) {
            if (agreement.planet != planet || ours.phaseAngleDegrees < agreement.fromPhaseDegrees ||
                ours.phaseAngleDegrees > agreement.toPhaseDegrees) {
                continue;
            }
            EXPECT_NEAR(ours.magnitude, expected.magnitude, agreement.tolerance) << where;
            ++magnitudes;
        }
        EXPECT_NEAR(ours.diameterArcseconds / expected.diameter, 1, 0.01) << where;
        EXPECT_NEAR(ours.illuminatedFraction, expected.fraction, 0.01) << where;
        EXPECT_NEAR(ours.elongationDegrees, std::fabs(expected.elongation), 0.1) << where;
        if (std::fabs(expected.elongation) > 0.5) {
            EXPECT_EQ(ours.east, expected.elongation > 0) << where;
        }
        ++compared;
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(magnitudes, 450);
}

const char* ReferenceKind(PlanetEventKind kind) {
    switch (kind) {
    case PlanetEventKind::Opposition: return "opposition";
    case PlanetEventKind::GreatestElongationEast: return "east";
    case PlanetEventKind::GreatestElongationWest: return "west";
    default: return "conjunction";
    }
}

// Each reference date of opposition, conjunction and greatest elongation
// is one of ours within a day, and ours are no more.
TEST(Planets, EventDatesWithinADay) {
    const std::vector<Event>& reference = ReadReference().events;
    const double spans[][2] = {{2415385.5, 2416115.5}, {2460310.5, 2461406.5}, {2486974.5, 2487704.5}};
    int matched = 0;
    for (const auto& span : spans) {
        const SkyNodes sky = BuildSkyNodes(span[0], span[1]);
        for (Planet planet : kPlanets) {
            const PlanetNodes nodes = BuildPlanetNodes(planet, sky, BuildEarthNodes(sky));
            const std::vector<PlanetEvent> ours = PlanetEvents(nodes, sky, span[0], span[1]);
            std::vector<Event> expected;
            for (const Event& e : reference) {
                if (e.body == PlanetName(planet) && e.jd >= span[0] + 1 && e.jd < span[1] - 1) expected.push_back(e);
            }
            for (const Event& e : expected) {
                const bool found = std::any_of(ours.begin(), ours.end(), [&](const PlanetEvent& o) {
                    return e.kind == ReferenceKind(o.kind) && std::fabs(o.jdUt - e.jd) < 1;
                });
                EXPECT_TRUE(found) << e.body << " " << e.kind << " " << e.jd;
                matched += found;
            }
            for (const PlanetEvent& o : ours) {
                if (o.jdUt < span[0] + 1 || o.jdUt >= span[1] - 1) continue;
                const bool known = std::any_of(expected.begin(), expected.end(), [&](const Event& e) {
                    return e.kind == ReferenceKind(o.kind) && std::fabs(o.jdUt - e.jd) < 1;
                });
                EXPECT_TRUE(known) << PlanetName(planet) << " " << PlanetEventName(o.kind) << " " << o.jdUt;
            }
        }
    }
    EXPECT_GT(matched, 100);
}

}  // namespace
}  // namespace vesperin
