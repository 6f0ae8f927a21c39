#pragma once
// Geocentric places of the Moon and the Sun, true equator and equinox of
// date, on nodes a day apart in universal time. Built once for a span of
// nights; every altitude sample inside it is an interpolation.

#include <array>

#include "ephemeris/NodeGrid.h"

namespace vesperin {

using Vector3 = std::array<double, 3>;

// Days between the nodes that hold the Moon and the Sun (six-point Lagrange
// over them is good to 0.2 arcsecond for the Moon), and between the nodes of
// the slowly changing quantities: precession-nutation, the equation of the
// origins and the Earth-Moon barycentre.
inline constexpr double kPlaceStepDays = 1;
inline constexpr double kFrameStepDays = 4;

// One place node: the Moon and the Sun, apparent geocentric vectors of
// date, and the equation of the origins (GAST = ERA - EO).
struct PlaceNode {
    Vector3 moonKm{};
    Vector3 sunAu{};
    double equationOfOriginsRadians = 0;
};
void AddWeighted(PlaceNode& sum, double weight, const PlaceNode& node);

// Precession-nutation (GCRS to true of date), the equation of the origins
// and the Earth-Moon barycentre, on nodes kFrameStepDays apart.
struct Frame {
    double npb[3][3]{};
    double equationOfOriginsRadians = 0;
    Vector3 barycentreAu{};  // heliocentric
    Vector3 barycentreVelocityAuPerDay{};
};
void AddWeighted(Frame& sum, double weight, const Frame& node);

struct SkyNodes {
    double startJdUt = 0;  // the span asked for, Julian Dates UT
    double endJdUt = 0;
    NodeGrid<PlaceNode> places;
    NodeGrid<Frame> frames;
};

// Nodes for every instant from startJdUt to endJdUt (Julian Dates UT, any
// order of magnitude ERFA accepts; accurate from about 1900 to 2100).
SkyNodes BuildSkyNodes(double startJdUt, double endJdUt);

// Apparent geocentric place of the Moon, true equator and equinox of date,
// from ERFA directly (no interpolation): light-time corrected eraMoon98,
// rotated by IAU 2000B precession-nutation.
// Given:   jdUt, Julian Date UT (TT from the Delta T model).
// Returns: vector in km.
Vector3 DirectMoonPlace(double jdUt);
// The same for the Sun: Earth-Moon barycentre from eraPlan94 less the Moon's
// share, with annual aberration. Vector in au.
Vector3 DirectSunPlace(double jdUt);

struct SkyInstant {
    Vector3 place{};              // km for the Moon, au for the Sun
    double siderealRadians = 0;   // Greenwich apparent sidereal time, not reduced to one turn
};

// Interpolated places and sidereal time at an instant of the span. Each
// sums only its own body's numbers and the equation of the origins, the
// same figures, digit for digit, as the whole node read with At.
SkyInstant MoonAt(const SkyNodes& nodes, double jdUt);
SkyInstant SunAt(const SkyNodes& nodes, double jdUt);

// Right ascension (0 to 2 pi), declination (radians) and length of a vector.
struct Spherical {
    double rightAscension = 0;
    double declination = 0;
    double distance = 0;
};
Spherical ToSpherical(const Vector3& v);

// Earth rotation angle (IAU 2000), radians, not reduced to one turn.
double EarthRotationAngle(double jdUt);

// The apparent place of date of a star: a J2000 direction (radians) with
// annual aberration and IAU 2000B precession-nutation at the instant; and
// the equation of the origins then, for its hour angle (GAST = ERA - EO).
// A few milliarcseconds from the full reduction, light deflection left out.
struct StarOfDate {
    double rightAscension = 0;  // radians, true equator and equinox of date
    double declination = 0;
    double equationOfOriginsRadians = 0;
};
StarOfDate ApparentStar(const SkyNodes& nodes, double jdUt, double rightAscensionJ2000, double declinationJ2000);

// Illuminated fraction of the Moon's disc (0 new to 1 full), geocentric.
double MoonIlluminatedFraction(const SkyNodes& nodes, double jdUt);

}  // namespace vesperin
