// The Moon seen from a site and its distance from fixed points against an
// independent ephemeris (data/moon_reference.csv, written by
// make_moon_fixture.py), from 1620 to 2480; and the separation on made-up
// vectors where a dot product alone would lose its digits.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "ephemeris/TopocentricMoon.h"

namespace vesperin {
namespace {

struct MoonCase {
    std::string site, point;
    double longitude = 0, latitude = 0, jdUt = 0, moonAltitude = 0, ra = 0, dec = 0, separation = 0;
};

std::vector<MoonCase> ReadMoonCases() {
    std::ifstream in(VESPERIN_SOURCE_DIR "/ephemeris/tests/data/moon_reference.csv");
    std::vector<MoonCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
        cases.push_back({f[0], f[5], std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4]),
                         std::stod(f[6]), std::stod(f[7]), std::stod(f[8])});
    }
    return cases;
}

// From 1900 to 2100 the two agree to a hundredth of a degree (the
// reference's own lunar theory is good to some ten arcseconds); far from
// those years the Delta T models part (minutes in 1620 and 2480, the Moon
// moving half an arcsecond a second), and a tenth of a degree holds.
TEST(TopocentricMoon, AgreesWithTheReference) {
    const std::vector<MoonCase> cases = ReadMoonCases();
    ASSERT_GE(cases.size(), 200u);
    for (const MoonCase& c : cases) {
        SCOPED_TRACE(c.site + " " + c.point + " " + std::to_string(c.jdUt));
        const bool modern = c.jdUt > 2415000 && c.jdUt < 2488000;  // 1900 to 2100
        const double tolerance = modern ? 0.01 : 0.1;
        const SkyNodes nodes = BuildSkyNodes(c.jdUt - 1, c.jdUt + 1);
        const SiteFrame site = MakeSiteFrame({c.longitude, c.latitude});
        const MoonFromSite moon = TopocentricMoon(nodes, site, c.jdUt);
        EXPECT_NEAR(MoonAltitudeDegrees(moon), c.moonAltitude, tolerance);
        const StarOfDate star = ApparentStar(nodes, c.jdUt, c.ra * kDegreesToRadians, c.dec * kDegreesToRadians);
        EXPECT_NEAR(MoonSeparationDegrees(moon, DirectionOf(star.rightAscension, star.declination)), c.separation,
                    tolerance);
    }
}

TEST(TopocentricMoon, SeparationHoldsItsDigitsAtEveryAngle) {
    const double tiny = 1e-9;  // radians: a dot product would give 0 or an arcsecond's noise
    const struct {
        Vector3 a, b;
        double degrees;
    } cases[] = {
        {{1, 0, 0}, {0, 3, 0}, 90},                                     // lengths differ
        {{1, 0, 0}, {-2, 0, 0}, 180},                                   // opposite
        {{1, 0, 0}, {1, 0, 0}, 0},                                      // the same
        {{1, 0, 0}, {std::cos(tiny), std::sin(tiny), 0}, tiny / kDegreesToRadians},
        {{0, 0, 5}, {std::sin(tiny), 0, -std::cos(tiny)}, 180 - tiny / kDegreesToRadians},
        {{1, 1, 0}, {1, 0, 0}, 45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SeparationDegrees(c.a, c.b), c.degrees, 1e-12) << c.degrees;
        EXPECT_NEAR(SeparationDegrees(c.b, c.a), c.degrees, 1e-12) << c.degrees;
    }
}

}  // namespace
}  // namespace vesperin
