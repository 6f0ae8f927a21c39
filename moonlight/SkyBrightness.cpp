/*
 * Adds the moonlight scattered by the air to the dark sky's own glow at one point of the sky.
 * SkyWithMoon works out both parts in nanolamberts, which can be summed, and turns the total into
 * a magnitude only at the end. No state is kept between calls.
 */
#include "moonlight/SkyBrightness.h"

#include <cmath>

#include "astro/Constants.h"

namespace vesperin {
namespace {

constexpr double kMeanMoonDistanceKm = 384400;
// Below this separation the Mie term takes its close-to-the-moon form, degrees.
constexpr double kCloseSeparationDegrees = 10;
constexpr double kLn10 = 2.302585092994045684;

// 10 to the x: a plan evaluates the model some hundred thousand times.
double TenTo(double x) { return std::exp(x * kLn10); }

}  // namespace

// Stays finite down to the horizon: 1 at the zenith, 1 / sqrt(0.04) = 5 at 90 degrees.
double Airmass(double zenithDegrees) {
    const double s = std::sin(zenithDegrees * kDegreesToRadians);
    return 1 / std::sqrt(1 - 0.96 * s * s);
}

// The inverse of MagnitudeOf, so the constants of the two must change together.
double NanolambertsOf(double magnitude) { return 34.08 * std::exp(20.7233 - 0.92104 * magnitude); }

double MagnitudeOf(double nanolamberts) { return (20.7233 - std::log(nanolamberts / 34.08)) / 0.92104; }

// The close form grows as the inverse square, 2.48e6 at 5 degrees, and has no finite value at zero
// separation.
double Scattering(double separationDegrees) {
    const double c = std::cos(separationDegrees * kDegreesToRadians);
    const double rayleigh = TenTo(5.36) * (1.06 + c * c);
    const double mie = separationDegrees < kCloseSeparationDegrees
                           ? 6.2e7 / (separationDegrees * separationDegrees)
                           : TenTo(6.15 - separationDegrees / 40);
    return rayleigh + mie;
}

double MoonIlluminance(double phaseAngleDegrees) {
    const double a = std::fabs(phaseAngleDegrees);
    return TenTo(-0.4 * (3.84 + 0.026 * a + 4e-9 * a * a * a * a));
}

namespace {

// Takes the airmass, not the angle, so that SkyWithMoon computes it once for both parts. At
// airmass 1 the result is the zenith brightness.
double DarkSkyAtAirmass(double airmass, const SkyConditions& sky) {
    return NanolambertsOf(sky.darkZenithMagnitude) * TenTo(-0.4 * sky.extinction * (airmass - 1)) * airmass;
}

}  // namespace

double DarkSkyNanolamberts(double zenithDegrees, const SkyConditions& sky) {
    return DarkSkyAtAirmass(Airmass(zenithDegrees), sky);
}

SkyBrightness SkyWithMoon(const MoonlightGeometry& geometry, const SkyConditions& sky) {
    const double k = sky.extinction;
    const double pointAirmass = Airmass(geometry.pointZenithDegrees);
    const double moonAirmass = Airmass(geometry.moonZenithDegrees);
    SkyBrightness out;
    out.darkNanolamberts = DarkSkyAtAirmass(pointAirmass, sky);
    const double distance = kMeanMoonDistanceKm / geometry.moonDistanceKm;
    // Extinction dims the moonlight on its way in, and the last factor is the share lost along the
    // line of sight; with zero extinction the moon adds nothing.
    out.moonNanolamberts = Scattering(geometry.separationDegrees) * MoonIlluminance(geometry.phaseAngleDegrees) *
                           distance * distance * TenTo(-0.4 * k * moonAirmass) *
                           (1 - TenTo(-0.4 * k * pointAirmass));
    out.magnitude = MagnitudeOf(out.darkNanolamberts + out.moonNanolamberts);
    out.brighteningMagnitudes = 2.5 * std::log10((out.darkNanolamberts + out.moonNanolamberts) / out.darkNanolamberts);
    return out;
}

}  // namespace vesperin
