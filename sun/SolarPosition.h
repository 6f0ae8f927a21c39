#pragma once
// The sun's true geometric ecliptic longitude, mean equinox of date, from
// mean elements, Kepler's equation and five periodic corrections.

#include "astro/Angles.h"

namespace vesperin {

// The full circle of the solar routines (single precision).
inline constexpr float kSolarFullCircle = kTwoPiFloat;

// Newton corrections SolveKepler makes at most; the sun's orbit needs two.
inline constexpr int kKeplerIterationLimit = 50;

struct SolarMeanElements {
    float meanLongitude = 0;  // degrees, not reduced
    float meanAnomaly = 0;    // degrees, not reduced: up to about 718
    float eccentricity = 0;
};
// Mean elements at T = dayNumber / 36525 Julian centuries.
SolarMeanElements SolarMeanElementsAt(float dayNumber);

// Longitude in radians, 0 to kSolarFullCircle inclusive, for a day number
// (days since 1900 January 0.5).
float SolarLongitude(float dayNumber);

// True anomaly in radians, in (-pi, pi), for a mean anomaly in radians (any
// value) and an eccentricity.
float SolveKepler(float meanAnomaly, float eccentricity);

}  // namespace vesperin
