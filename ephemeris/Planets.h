#pragma once
// The planets seen from the Earth: their apparent places of date from ERFA,
// on nodes a day apart like the Moon's and the Sun's; the figures an
// observer looks up (visual magnitude, apparent diameter, illuminated
// fraction, elongation); and the dates of opposition, conjunction and
// greatest elongation in a span.
//
// ERFA's eraPlan94 (Simon et al. 1994) quotes, over 1800-2050, heliocentric
// longitudes good to 4-6 arcseconds for Mercury, Venus and the Earth-Moon
// barycentre, 17 for Mars, 71-86 (about 1.3 arcminutes) for Jupiter, Saturn
// and Uranus and 11 for Neptune; over 1000-3000 within 1.5 times that, and
// worse outside (ERFA still answers there, with a warning status ignored
// here). Seen from the Earth these are near the same angles.

#include <optional>
#include <string_view>
#include <vector>

#include "ephemeris/CrossingSolver.h"
#include "ephemeris/NodeGrid.h"
#include "ephemeris/SkyEvents.h"
#include "ephemeris/SkyNodes.h"

namespace vesperin {

enum class Planet { Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune };
inline constexpr Planet kPlanets[] = {Planet::Mercury, Planet::Venus,  Planet::Mars,   Planet::Jupiter,
                                      Planet::Saturn,  Planet::Uranus, Planet::Neptune};

const char* PlanetName(Planet planet);  // "Mercury"
// A planet from its name in any case ("jupiter", "JUPITER"); none for any other text.
std::optional<Planet> PlanetNamed(std::string_view name);
// Mercury and Venus, inside the Earth's orbit.
bool IsInnerPlanet(Planet planet);

// Apparent geocentric place of a planet, true equator and equinox of date,
// straight from ERFA: the planet's heliocentric place from eraPlan94 at the
// time its light left it, the Earth's from eraEpv00, annual aberration with
// the Earth's barycentric velocity, IAU 2000B precession-nutation.
// Given:   jdUt, Julian Date UT (TT from the Delta T model).
// Returns: vector in au.
Vector3 DirectPlanetPlace(Planet planet, double jdUt);

struct PlanetNode {
    Vector3 placeAu{};
    double equationOfOriginsRadians = 0;
};
void AddWeighted(PlanetNode& sum, double weight, const PlanetNode& node);

// The Earth from eraEpv00, heliocentric, and its barycentric velocity, J2000
// axes, on the nodes of the sky's places (a day apart: the Moon swings the
// Earth by 4,700 km a month, which nodes four days apart would blur by a
// tenth of an arcsecond at Venus): one grid for every planet of a plan,
// eraEpv00 being by far the costliest call.
struct EarthNode {
    Vector3 heliocentricAu{};
    Vector3 barycentricVelocityAuPerDay{};
};
void AddWeighted(EarthNode& sum, double weight, const EarthNode& node);
using EarthNodes = NodeGrid<EarthNode>;
EarthNodes BuildEarthNodes(const SkyNodes& sky);

// What the figures need: the Earth and the planet (where its light left
// it) from the Sun, J2000 axes, au.
struct PlanetGeometryNode {
    Vector3 earthAu{};
    Vector3 planetAu{};
};
void AddWeighted(PlanetGeometryNode& sum, double weight, const PlanetGeometryNode& node);

// A planet's places and geometry on nodes a day apart over the span of the
// sky's nodes (six-point Lagrange over them is good to a few
// milliarcseconds), from the sky's frames and the Earth's grid.
struct PlanetNodes {
    Planet planet = Planet::Mercury;
    NodeGrid<PlanetNode> places;
    NodeGrid<PlanetGeometryNode> geometry;
};
PlanetNodes BuildPlanetNodes(Planet planet, const SkyNodes& sky, const EarthNodes& earth);

// Interpolated place (au) and Greenwich apparent sidereal time at an instant of the span.
SkyInstant PlanetAt(const PlanetNodes& nodes, double jdUt);

// Topocentric altitude of a planet's centre, radians (no refraction).
double PlanetAltitude(const PlanetNodes& nodes, const SiteFrame& site, double jdUt);
// The same of the Moon's centre, radians.
double MoonAltitude(const SkyNodes& nodes, const SiteFrame& site, double jdUt);

// Where a body's centre stands from the site: altitude and azimuth (from
// north through east, -pi to pi), radians; topocentric, no refraction.
struct HorizontalPlace {
    double altitudeRadians = 0;
    double azimuthRadians = 0;
};
HorizontalPlace PlanetHorizontal(const PlanetNodes& nodes, const SiteFrame& site, double jdUt);
HorizontalPlace MoonHorizontal(const SkyNodes& nodes, const SiteFrame& site, double jdUt);

// Every crossing of an altitude by the body's centre in [startJdUt,
// endJdUt), Julian Dates UT; above: at or above it.
CrossingSeries PlanetAltitudeCrossings(const PlanetNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                       double startJdUt, double endJdUt);
CrossingSeries MoonAltitudeCrossings(const SkyNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                     double startJdUt, double endJdUt);

// The upper transit nearest to an instant (within half a day), Julian Date UT.
double PlanetTransit(const PlanetNodes& nodes, const SiteFrame& site, double nearJdUt);
double MoonTransit(const SkyNodes& nodes, const SiteFrame& site, double nearJdUt);

// What an observer looks up about a planet at an instant, geocentric.
struct PlanetFigures {
    double magnitude = 0;            // visual (V), Mallama and Hilton 2018
    double diameterArcseconds = 0;   // equatorial
    double illuminatedFraction = 0;  // of the disc, 0 to 1
    double phaseAngleDegrees = 0;    // Sun-planet-Earth
    double elongationDegrees = 0;    // from the Sun
    bool east = false;               // east of the Sun (an evening object)
};
// Straight from ERFA, and interpolated on the nodes.
PlanetFigures PlanetFiguresAt(Planet planet, double jdUt);
PlanetFigures PlanetFiguresAt(const PlanetNodes& nodes, double jdUt);

// The Moon's elongation from the Sun, degrees, geocentric, and whether it
// is east of it (waxing).
double MoonElongationDegrees(const SkyNodes& nodes, double jdUt, bool& east);

enum class PlanetEventKind {
    Opposition,               // outer planets: opposite the Sun in ecliptic longitude
    Conjunction,              // outer planets: beside the Sun in ecliptic longitude
    InferiorConjunction,      // inner planets: between the Earth and the Sun
    SuperiorConjunction,      // inner planets: beyond the Sun
    GreatestElongationEast,   // inner planets: farthest from the Sun, evening
    GreatestElongationWest,   // inner planets: farthest from the Sun, morning
};
const char* PlanetEventName(PlanetEventKind kind);  // "opposition", "greatest elongation east", ...

struct PlanetEvent {
    PlanetEventKind kind = PlanetEventKind::Opposition;
    double jdUt = 0;               // to a few minutes
    double elongationDegrees = 0;  // then
};

// The events inside [startJdUt, endJdUt), in time order; the planet's and
// the sky's nodes must cover the span.
std::vector<PlanetEvent> PlanetEvents(const PlanetNodes& planet, const SkyNodes& sky, double startJdUt,
                                      double endJdUt);

}  // namespace vesperin
