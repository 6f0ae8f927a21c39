#pragma once
// The moon's light in the sky: how bright the moon makes the sky at a point,
// by the model of Krisciunas and Schaefer (1991, PASP 103, 1033), which the
// paper finds good to 8 to 23 % in brightness. The moon's illuminance is
// scaled by the square of its mean distance over its distance; no opposition
// surge is added.

namespace vesperin {

struct MoonlightGeometry {
    double phaseAngleDegrees = 0;    // the moon's phase angle: 0 full, 180 new
    double separationDegrees = 90;   // between the moon and the point of the sky
    double moonZenithDegrees = 0;    // the moon's zenith distance (it is up: below 90)
    double pointZenithDegrees = 0;   // the point's zenith distance
    double moonDistanceKm = 384400;  // the moon's distance from the observer
};

struct SkyConditions {
    double extinction = 0.172;         // V magnitudes per airmass
    double darkZenithMagnitude = 21.6;  // the moonless sky at the zenith, V mag per square arcsecond
};

struct SkyBrightness {
    double darkNanolamberts = 0;   // the moonless sky at the point
    double moonNanolamberts = 0;   // the moon's scattered light there
    double magnitude = 0;          // the sky with the moon, V mag per square arcsecond
    double brighteningMagnitudes = 0;  // how much brighter the moon makes it (delta V, positive)
};

// Airmass of a zenith distance: (1 - 0.96 sin^2 Z)^(-1/2) (their eq. 3).
double Airmass(double zenithDegrees);
// Nanolamberts of a surface brightness in V mag per square arcsecond, and
// back (their eq. 1).
double NanolambertsOf(double magnitude);
double MagnitudeOf(double nanolamberts);
// The scattering function of the separation (their eq. 21: Rayleigh, then
// Mie; below 10 degrees the Mie term of eq. 19).
double Scattering(double separationDegrees);
// The moon's illuminance outside the atmosphere, in the units of the
// scattering function (their eq. 20, from the moon's V magnitude of eq. 9).
double MoonIlluminance(double phaseAngleDegrees);

// The moonless sky at a zenith distance (degrees): the zenith's dimmed and
// thickened by the airmass (eq. 2), nanolamberts.
double DarkSkyNanolamberts(double zenithDegrees, const SkyConditions& sky);

// The sky at the point, with the moon's light scattered there (eq. 15) and
// the dark sky dimmed and thickened by the airmass (eq. 2).
SkyBrightness SkyWithMoon(const MoonlightGeometry& geometry, const SkyConditions& sky);

}  // namespace vesperin
