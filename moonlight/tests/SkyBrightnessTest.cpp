// The moonlight model against values worked by hand from the paper's
// formulas (Krisciunas and Schaefer 1991, PASP 103, 1033: eqs. 1, 2, 3, 9,
// 15, 19, 20, 21; worked with a pocket calculator's precision, Python's math
// module, and written here to 4 decimals), and against the number a
// published implementation's documentation prints.

#include "moonlight/SkyBrightness.h"

#include <gtest/gtest.h>

namespace vesperin {
namespace {

// The documentation of a public implementation of the model prints 19.855
// mag/arcsec^2 for the moonlight alone at Z = 20, Zm = 70, rho = 50, alpha =
// 45 degrees, k = 0.15 (389.5 nL by eq. 15).
TEST(SkyBrightness, MoonlightAloneAsPublished) {
    MoonlightGeometry geometry;
    geometry.phaseAngleDegrees = 45;
    geometry.separationDegrees = 50;
    geometry.moonZenithDegrees = 70;
    geometry.pointZenithDegrees = 20;
    SkyConditions sky;
    sky.extinction = 0.15;
    const SkyBrightness b = SkyWithMoon(geometry, sky);
    EXPECT_NEAR(b.moonNanolamberts, 389.52, 0.01);
    EXPECT_NEAR(MagnitudeOf(b.moonNanolamberts), 19.855, 0.0005);
}

// Hand-worked cases: B0 by eqs. 1-3, Bmoon by eqs. 15, 19-21, V of their sum
// by eq. 1, delta V = 2.5 log10((B0 + Bmoon) / B0). The moon at its mean
// distance.
TEST(SkyBrightness, HandWorkedCases) {
    const struct {
        const char* what;
        double alpha, rho, moonZenith, pointZenith, k, darkZenith;
        double darkNl, moonNl, magnitude, brightening;
    } cases[] = {
        // Full moon 60 degrees from the zenith: the sky 3 magnitudes brighter.
        {"full moon, zenith", 0, 60, 30, 0, 0.172, 21.6, 78.0654, 1225.9455, 18.5430, 3.0571},
        // First quarter, 90 degrees away: f = 250775, I* = 0.0026487.
        {"quarter, 90 degrees", 90, 90, 45, 0, 0.172, 21.6, 78.0654, 78.1193, 20.8471, 0.7529},
        // A thin crescent low in the west: a tenth of a magnitude.
        {"crescent, low", 150, 30, 60, 30, 0.172, 21.6, 87.4848, 10.1832, 21.3568, 0.1195},
        // 5 degrees from the moon: the close-to-the-moon Mie term, 6.2e7 / 25.
        {"near the moon", 10, 5, 40, 40, 0.2, 21.0, 165.6466, 11255.9360, 16.1869, 4.5964},
        // Full moon high, the point low across the sky: X(60) = 1.889822.
        {"full moon, low point", 0, 120, 10, 60, 0.172, 21.6, 128.1326, 1933.4307, 18.0457, 3.0163},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoonlightGeometry geometry{c.alpha, c.rho, c.moonZenith, c.pointZenith, 384400};
        const SkyBrightness b = SkyWithMoon(geometry, {c.k, c.darkZenith});
        EXPECT_NEAR(b.darkNanolamberts, c.darkNl, 0.0005);
        EXPECT_NEAR(b.moonNanolamberts, c.moonNl, 0.0005 * c.moonNl / 1000 + 0.0005);
        EXPECT_NEAR(b.magnitude, c.magnitude, 0.00005);
        EXPECT_NEAR(b.brighteningMagnitudes, c.brightening, 0.00005);
    }
}

// The pieces at their edges: eq. 1 both ways, the airmass at the zenith and
// the horizon (X(90) = 1/sqrt(0.04) = 5), the illuminance scaled by the
// square of the distance, and the Mie term's two forms on either side of 10
// degrees (they do not meet: the model steps there).
TEST(SkyBrightness, PiecesAtTheirEdges) {
    EXPECT_NEAR(MagnitudeOf(NanolambertsOf(21.6)), 21.6, 1e-12);
    EXPECT_NEAR(NanolambertsOf(21.6), 78.0654, 0.0001);
    EXPECT_DOUBLE_EQ(Airmass(0), 1);
    EXPECT_NEAR(Airmass(90), 5, 1e-12);
    EXPECT_NEAR(MoonIlluminance(0), 0.0291072, 1e-7);  // 10^(-0.4 * 3.84)
    MoonlightGeometry near{0, 60, 30, 0, 384400 * 0.9};
    MoonlightGeometry mean{0, 60, 30, 0, 384400};
    EXPECT_NEAR(SkyWithMoon(near, {}).moonNanolamberts / SkyWithMoon(mean, {}).moonNanolamberts, 1 / 0.81, 1e-12);
    // At 10 degrees the far form gives 10^5.9 = 794328, the near one 620000.
    EXPECT_NEAR(Scattering(10) - Scattering(9.999999), 794328.23 - 620000.12, 1.0);
}

}  // namespace
}  // namespace vesperin
