#include "ephemeris/Planets.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "astro/Angles.h"
#include "astro/Constants.h"
#include "ephemeris/DeltaT.h"
#include "ephemeris/TopocentricMoon.h"

namespace vesperin {
namespace {

constexpr double kArcsecondsPerRadian = 3600 * kRadiansToDegrees;
// The Earth's rotation, radians a day of UT.
constexpr double kRotationPerDay = kTwoPi * 1.00273781191135448;
// Light-time iterations: the third changes a place by under a microarcsecond.
constexpr int kLightTimeIterations = 3;
// Mean obliquity of J2000, radians (IAU 2006: 84381.406 arcseconds).
constexpr double kObliquityJ2000 = 84381.406 / 3600 * kDegreesToRadians;

struct PlanetData {
    const char* name;
    int plan94;                 // eraPlan94's number (3 is the Earth-Moon barycentre)
    double equatorialRadiusKm;  // the visible disc: IAU WGCCRE 2015, Venus at its cloud tops
};
// Radii: Archinal et al. 2018 (IAU WGCCRE 2015); Venus's visible disc is its
// cloud deck, some 70 km above the 6051.8 km surface.
constexpr PlanetData kPlanetData[] = {
    {"Mercury", 1, 2440.53}, {"Venus", 2, 6121.8},  {"Mars", 4, 3396.19},  {"Jupiter", 5, 71492},
    {"Saturn", 6, 60268},    {"Uranus", 7, 25559},  {"Neptune", 8, 24764},
};

const PlanetData& DataOf(Planet planet) { return kPlanetData[int(planet)]; }

Vector3 ToVector(const double v[3]) { return {v[0], v[1], v[2]}; }

Vector3 Rotate(const double m[3][3], const Vector3& v) {
    Vector3 out{};
    for (int i = 0; i < 3; ++i) out[std::size_t(i)] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// The one separation routine, in radians.
double Separation(const Vector3& a, const Vector3& b) { return SeparationDegrees(a, b) * kDegreesToRadians; }

double Length(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vector3 Minus(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The geometry of one instant, J2000 mean equator (ERFA's ICRS-aligned
// frame), au: the Earth and the planet (at the time its light left) from the
// Sun, the Earth's barycentric velocity.
struct Geometry {
    Vector3 earth{};
    Vector3 earthVelocityAuPerDay{};
    Vector3 planet{};
    Vector3 ToPlanet() const { return Minus(planet, earth); }
};

EarthNode EarthFromErfa(double tt) {
    double helio[2][3];
    double bary[2][3];
    eraEpv00(tt, 0, helio, bary);
    return {ToVector(helio[0]), ToVector(bary[1])};
}

// The planet where its light left it, seen from the Earth at tt.
Geometry GeometryAt(Planet planet, const EarthNode& earth, double tt) {
    Geometry g;
    g.earth = earth.heliocentricAu;
    g.earthVelocityAuPerDay = earth.barycentricVelocityAuPerDay;
    double lightTimeDays = 0;
    for (int i = 0; i < kLightTimeIterations; ++i) {
        double pv[2][3];
        eraPlan94(tt - lightTimeDays, 0, DataOf(planet).plan94, pv);
        g.planet = ToVector(pv[0]);
        lightTimeDays = Length(g.ToPlanet()) * ERFA_AULT / ERFA_DAYSEC;
    }
    return g;
}

Geometry GeometryAt(Planet planet, double tt) { return GeometryAt(planet, EarthFromErfa(tt), tt); }

// The planet's apparent direction times its distance, J2000 axes, au:
// annual aberration applied (light deflection by the Sun, under an arcsecond
// beyond a few degrees from it, left out).
Vector3 AberratedPlace(const Geometry& g) {
    double toPlanet[3] = {g.ToPlanet()[0], g.ToPlanet()[1], g.ToPlanet()[2]};
    double distance;
    double direction[3];
    eraPn(toPlanet, &distance, direction);
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = g.earthVelocityAuPerDay[std::size_t(i)] * ERFA_AULT / ERFA_DAYSEC;
    const double bm1 = std::sqrt(1 - eraPdp(velocity, velocity));
    double apparent[3];
    eraAb(direction, velocity, Length(g.earth), bm1, apparent);
    return {apparent[0] * distance, apparent[1] * distance, apparent[2] * distance};
}

// The hour angle of a topocentric vector of date, radians in (-pi, pi].
double HourAngle(const Vector3& topocentric, double siderealRadians, const SiteFrame& site) {
    return eraAnpm(siderealRadians + site.longitudeRadians - std::atan2(topocentric[1], topocentric[0]));
}

// Altitude and azimuth of a topocentric vector of date.
HorizontalPlace HorizontalOf(const Vector3& v, double siderealRadians, const SiteFrame& site) {
    const double angle = siderealRadians + site.longitudeRadians;
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    const double outward = v[0] * c + v[1] * sn;  // towards the site's meridian at the equator
    const double east = v[1] * c - v[0] * sn;
    const double north = site.cosLatitude * v[2] - site.sinLatitude * outward;
    const double up = site.cosLatitude * outward + site.sinLatitude * v[2];
    return {std::atan2(up, std::hypot(east, north)), std::atan2(east, north)};
}

// The instant within half a day of `t` at which the hour angle is zero: the
// place moves slowly against the Earth's turning, so a fixed rate converges
// in a few steps.
template <class HourAngleAt>
double TransitNear(const HourAngleAt& hourAngle, double t) {
    for (int i = 0; i < 20; ++i) {
        const double step = hourAngle(t) / kRotationPerDay;
        t -= step;
        if (std::fabs(step) < 1e-7) break;
    }
    return t;
}

template <class Sine>
CrossingSeries AltitudeCrossings(const Sine& sine, double altitudeDegrees, double startJdUt, double endJdUt,
                                 const SearchBounds& bounds) {
    const double level = std::sin(altitudeDegrees * kDegreesToRadians);
    return FindCrossings([&](double t) { return sine(t) - level; }, startJdUt, endJdUt, bounds);
}

// The pole of a planet's rotation (IAU WGCCRE 2015), ICRS unit vector; T
// Julian centuries of TT from J2000.
Vector3 PoleOf(Planet planet, double centuries) {
    double ra = 0;
    double dec = 0;
    if (planet == Planet::Saturn) {
        ra = 40.589 - 0.036 * centuries;
        dec = 83.537 - 0.004 * centuries;
    } else {  // Uranus
        ra = 257.311;
        dec = -15.175;
    }
    double p[3];
    eraS2c(ra * kDegreesToRadians, dec * kDegreesToRadians, p);
    return ToVector(p);
}

// Latitude on the planet of the point beneath a body at direction `toBody`
// (from the planet), radians, planetocentric.
double SubLatitude(const Vector3& pole, const Vector3& toBody) {
    return std::asin(std::clamp((pole[0] * toBody[0] + pole[1] * toBody[1] + pole[2] * toBody[2]) / Length(toBody),
                                -1.0, 1.0));
}

// Visual magnitude at unit distances, phase angle a in degrees: Mallama, A.
// and Hilton, J. L. (2018), "Computing apparent planetary magnitudes for The
// Astronomical Almanac", Astronomy and Computing 25, 10-24, eqs. 2-12. Their
// small terms for Mars's rotation and season (under a tenth of a magnitude)
// are left out.
double MagnitudeAtUnitDistance(Planet planet, double a, const Geometry& g, double tt) {
    switch (planet) {
    case Planet::Mercury:
        return -0.613 + a * (6.3280e-02 + a * (-1.6336e-03 + a * (3.3644e-05 + a * (-3.4265e-07 +
                                                                                   a * (1.6893e-09 + a * -3.0334e-12)))));
    case Planet::Venus:
        if (a < 163.7) return -4.384 + a * (-1.044e-03 + a * (3.687e-04 + a * (-2.814e-06 + a * 8.938e-09)));
        return 236.05828 + a * (-2.81914 + a * 8.39034e-03);
    case Planet::Mars:
        if (a <= 50) return -1.601 + a * (2.267e-02 + a * -1.302e-04);
        return -0.367 + a * (-0.02573 + a * 3.445e-04);
    case Planet::Jupiter:
        if (a <= 12) return -9.395 + a * (-3.7e-04 + a * 6.16e-04);
        {
            const double x = a / 180;
            return -9.428 - 2.5 * std::log10(1 + x * (-1.507 + x * (-0.363 + x * (-0.062 + x * (2.809 + x * -1.876)))));
        }
    case Planet::Saturn: {
        // The rings, tilted by beta toward the Earth, add light while the
        // Earth and the Sun see the same face of them (eq. 10); edge-on or
        // lit from the other side, the globe alone (eq. 11).
        const double centuries = (tt - ERFA_DJ00) / ERFA_DJC;
        const Vector3 pole = PoleOf(planet, centuries);
        const double earthSide = SubLatitude(pole, Minus(g.earth, g.planet));
        const double sunSide = SubLatitude(pole, Minus(Vector3{}, g.planet));
        if (earthSide * sunSide > 0 && a <= 6.5) {
            const double sinBeta = std::sin(std::fabs(earthSide));
            return -8.914 - 1.825 * sinBeta + 0.026 * a - 0.378 * sinBeta * std::exp(-2.25 * a);
        }
        return -8.95 + a * (-3.7e-04 + a * 6.16e-04);
    }
    case Planet::Uranus: {
        // phi: the mean of the sub-Earth and sub-solar latitudes, degrees,
        // planetographic (flattening 0.0229).
        const Vector3 pole = PoleOf(planet, 0);
        auto graphic = [](double centric) {
            constexpr double kOneLessFlattening = 1 - 0.0229;
            return std::atan(std::tan(centric) / (kOneLessFlattening * kOneLessFlattening));
        };
        const double phi = (std::fabs(graphic(SubLatitude(pole, Minus(g.earth, g.planet)))) +
                            std::fabs(graphic(SubLatitude(pole, Minus(Vector3{}, g.planet))))) /
                           2 * kRadiansToDegrees;
        return -7.110 - 8.4e-04 * phi + a * (6.587e-03 + a * 1.045e-04);
    }
    case Planet::Neptune: {
        // Neptune brightened from 1980 to 2000 (eq. 12); the phase term only
        // applies beyond 1.9 degrees, which the Earth never sees.
        const double year = 2000 + (tt - ERFA_DJ00) / ERFA_DJY;
        if (year > 2000) return -7.00;
        if (year < 1980) return -6.89;
        return -6.89 - 0.0054 * (year - 1980);
    }
    }
    return 0;
}

// Ecliptic longitude difference of the planet east of the Sun, radians in
// (-pi, pi], J2000 axes.
double LongitudeEastOfSun(const Vector3& toPlanet, const Vector3& toSun) {
    const double c = std::cos(kObliquityJ2000);
    const double s = std::sin(kObliquityJ2000);
    auto longitude = [&](const Vector3& v) { return std::atan2(v[1] * c + v[2] * s, v[0]); };
    return eraAnpm(longitude(toPlanet) - longitude(toSun));
}

// The figures from the geometry of an instant (tt, Julian Date TT).
PlanetFigures FiguresOf(Planet planet, const Geometry& g, double tt);

}  // namespace

const char* PlanetName(Planet planet) { return DataOf(planet).name; }

std::optional<Planet> PlanetNamed(std::string_view name) {
    for (Planet planet : kPlanets) {
        const std::string_view known = PlanetName(planet);
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return planet;
        }
    }
    return std::nullopt;
}

bool IsInnerPlanet(Planet planet) { return planet == Planet::Mercury || planet == Planet::Venus; }

Vector3 DirectPlanetPlace(Planet planet, double jdUt) {
    const double tt = TerrestrialTime(jdUt);
    double npb[3][3];
    eraPnm00b(tt, 0, npb);
    return Rotate(npb, AberratedPlace(GeometryAt(planet, tt)));
}

void AddWeighted(PlanetNode& sum, double weight, const PlanetNode& node) {
    for (std::size_t i = 0; i < 3; ++i) sum.placeAu[i] += weight * node.placeAu[i];
    sum.equationOfOriginsRadians += weight * node.equationOfOriginsRadians;
}

void AddWeighted(EarthNode& sum, double weight, const EarthNode& node) {
    for (std::size_t i = 0; i < 3; ++i) {
        sum.heliocentricAu[i] += weight * node.heliocentricAu[i];
        sum.barycentricVelocityAuPerDay[i] += weight * node.barycentricVelocityAuPerDay[i];
    }
}

void AddWeighted(PlanetGeometryNode& sum, double weight, const PlanetGeometryNode& node) {
    for (std::size_t i = 0; i < 3; ++i) {
        sum.earthAu[i] += weight * node.earthAu[i];
        sum.planetAu[i] += weight * node.planetAu[i];
    }
}

EarthNodes BuildEarthNodes(const SkyNodes& sky) {
    EarthNodes earth;
    earth.firstTime = sky.places.firstTime;
    earth.step = sky.places.step;
    earth.nodes.reserve(sky.places.nodes.size());
    for (std::size_t k = 0; k < sky.places.nodes.size(); ++k) {
        earth.nodes.push_back(EarthFromErfa(TerrestrialTime(earth.TimeOf(int(k)))));
    }
    return earth;
}

PlanetNodes BuildPlanetNodes(Planet planet, const SkyNodes& sky, const EarthNodes& earth) {
    PlanetNodes nodes;
    nodes.planet = planet;
    nodes.places.firstTime = sky.places.firstTime;
    nodes.places.step = sky.places.step;
    nodes.geometry.firstTime = sky.places.firstTime;
    nodes.geometry.step = sky.places.step;
    nodes.places.nodes.reserve(sky.places.nodes.size());
    nodes.geometry.nodes.reserve(sky.places.nodes.size());
    for (std::size_t k = 0; k < sky.places.nodes.size(); ++k) {
        const double jdUt = sky.places.TimeOf(int(k));
        const Frame frame = sky.frames.At(jdUt);
        const Geometry g = GeometryAt(planet, earth.At(jdUt), TerrestrialTime(jdUt));
        nodes.places.nodes.push_back({Rotate(frame.npb, AberratedPlace(g)), frame.equationOfOriginsRadians});
        nodes.geometry.nodes.push_back({g.earth, g.planet});
    }
    return nodes;
}

SkyInstant PlanetAt(const PlanetNodes& nodes, double jdUt) {
    const PlanetNode node = nodes.places.At(jdUt);
    return {node.placeAu, EarthRotationAngle(jdUt) - node.equationOfOriginsRadians};
}

double PlanetAltitude(const PlanetNodes& nodes, const SiteFrame& site, double jdUt) {
    const SkyInstant at = PlanetAt(nodes, jdUt);
    return std::asin(std::clamp(FromSite(at, site, 1 / kKilometresPerAu).sinAltitude, -1.0, 1.0));
}

double MoonAltitude(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    return MoonAltitudeDegrees(TopocentricMoon(nodes, site, jdUt)) * kDegreesToRadians;
}

HorizontalPlace PlanetHorizontal(const PlanetNodes& nodes, const SiteFrame& site, double jdUt) {
    const SkyInstant at = PlanetAt(nodes, jdUt);
    return HorizontalOf(FromSite(at, site, 1 / kKilometresPerAu).place, at.siderealRadians, site);
}

HorizontalPlace MoonHorizontal(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    return HorizontalOf(TopocentricMoon(nodes, site, jdUt).topocentricKm, MoonAt(nodes, jdUt).siderealRadians, site);
}

CrossingSeries PlanetAltitudeCrossings(const PlanetNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                       double startJdUt, double endJdUt) {
    auto sine = [&](double t) {
        const SkyInstant at = PlanetAt(nodes, t);
        return FromSite(at, site, 1 / kKilometresPerAu).sinAltitude;
    };
    return AltitudeCrossings(sine, altitudeDegrees, startJdUt, endJdUt, site.planetBounds);
}

CrossingSeries MoonAltitudeCrossings(const SkyNodes& nodes, const SiteFrame& site, double altitudeDegrees,
                                     double startJdUt, double endJdUt) {
    auto sine = [&](double t) { return std::sin(MoonAltitude(nodes, site, t)); };
    return AltitudeCrossings(sine, altitudeDegrees, startJdUt, endJdUt, site.moonBounds);
}

double PlanetTransit(const PlanetNodes& nodes, const SiteFrame& site, double nearJdUt) {
    return TransitNear(
        [&](double t) {
            const SkyInstant at = PlanetAt(nodes, t);
            return HourAngle(FromSite(at, site, 1 / kKilometresPerAu).place, at.siderealRadians, site);
        },
        nearJdUt);
}

double MoonTransit(const SkyNodes& nodes, const SiteFrame& site, double nearJdUt) {
    return TransitNear(
        [&](double t) {
            return HourAngle(TopocentricMoon(nodes, site, t).topocentricKm, MoonAt(nodes, t).siderealRadians, site);
        },
        nearJdUt);
}

PlanetFigures PlanetFiguresAt(Planet planet, double jdUt) {
    const double tt = TerrestrialTime(jdUt);
    return FiguresOf(planet, GeometryAt(planet, tt), tt);
}

PlanetFigures PlanetFiguresAt(const PlanetNodes& nodes, double jdUt) {
    const PlanetGeometryNode node = nodes.geometry.At(jdUt);
    Geometry g;
    g.earth = node.earthAu;
    g.planet = node.planetAu;
    return FiguresOf(nodes.planet, g, TerrestrialTime(jdUt));
}

namespace {

PlanetFigures FiguresOf(Planet planet, const Geometry& g, double tt) {
    const Vector3 toPlanet = g.ToPlanet();
    const Vector3 toSun = Minus(Vector3{}, g.earth);
    const double r = Length(g.planet);
    const double d = Length(toPlanet);
    PlanetFigures f;
    const double phase = Separation(Minus(Vector3{}, g.planet), Minus(g.earth, g.planet));
    f.phaseAngleDegrees = phase * kRadiansToDegrees;
    f.illuminatedFraction = (1 + std::cos(phase)) / 2;
    f.elongationDegrees = Separation(toPlanet, toSun) * kRadiansToDegrees;
    f.east = LongitudeEastOfSun(toPlanet, toSun) > 0;
    f.diameterArcseconds = 2 * std::asin(DataOf(planet).equatorialRadiusKm / (d * kKilometresPerAu)) *
                           kArcsecondsPerRadian;
    f.magnitude = 5 * std::log10(r * d) + MagnitudeAtUnitDistance(planet, f.phaseAngleDegrees, g, tt);
    return f;
}

}  // namespace

double MoonElongationDegrees(const SkyNodes& nodes, double jdUt, bool& east) {
    const PlaceNode place = nodes.places.At(jdUt);
    // Of date, both: the ecliptic of date is near enough the J2000 one for the side.
    east = LongitudeEastOfSun(place.moonKm, place.sunAu) > 0;
    return Separation(place.moonKm, place.sunAu) * kRadiansToDegrees;
}

const char* PlanetEventName(PlanetEventKind kind) {
    switch (kind) {
    case PlanetEventKind::Opposition: return "opposition";
    case PlanetEventKind::Conjunction: return "conjunction with the sun";
    case PlanetEventKind::InferiorConjunction: return "inferior conjunction";
    case PlanetEventKind::SuperiorConjunction: return "superior conjunction";
    case PlanetEventKind::GreatestElongationEast: return "greatest elongation east";
    case PlanetEventKind::GreatestElongationWest: return "greatest elongation west";
    }
    return "";
}

std::vector<PlanetEvent> PlanetEvents(const PlanetNodes& planet, const SkyNodes& sky, double startJdUt,
                                      double endJdUt) {
    // Of date, the planet's and the Sun's places: the longitude difference
    // and the separation are the same in either frame to well under a
    // minute of arc, and a minute of arc is a few minutes of time.
    auto eastOfSun = [&](double t) { return LongitudeEastOfSun(PlanetAt(planet, t).place, SunAt(sky, t).place); };
    auto elongation = [&](double t) { return Separation(PlanetAt(planet, t).place, SunAt(sky, t).place); };
    const bool inner = IsInnerPlanet(planet.planet);
    std::vector<PlanetEvent> events;
    auto add = [&](PlanetEventKind kind, double t) {
        if (t >= startJdUt && t < endJdUt) events.push_back({kind, t, elongation(t) * kRadiansToDegrees});
    };
    // A day's step: the longitude difference changes by at most a few
    // degrees a day (Mercury near inferior conjunction), and an elongation's
    // turn is weeks wide.
    constexpr double kStepDays = 1;
    const double first = startJdUt - kStepDays;
    double previousT = first;
    double previous = eastOfSun(first);
    double e0 = elongation(first - kStepDays);
    double e1 = elongation(first);
    for (double t = first + kStepDays; t < endJdUt + kStepDays; t += kStepDays) {
        const double now = eastOfSun(t);
        if ((previous > 0) != (now > 0)) {
            // Through zero: a conjunction; through pi: an opposition. The
            // sine of the difference is smooth through both.
            const bool throughZero = std::fabs(previous) < kTwoPi / 4;
            const auto sine = [&](double x) { return std::sin(eastOfSun(x)); };
            const double root = detail::RefineSignChange(sine, previousT, std::sin(previous), t, std::sin(now));
            if (!throughZero) {
                add(PlanetEventKind::Opposition, root);
            } else if (!inner) {
                add(PlanetEventKind::Conjunction, root);
            } else {
                const double sunDistance = Length(SunAt(sky, root).place);
                add(Length(PlanetAt(planet, root).place) < sunDistance ? PlanetEventKind::InferiorConjunction
                                                                       : PlanetEventKind::SuperiorConjunction,
                    root);
            }
        }
        const double e2 = elongation(t);
        if (inner && e1 > e0 && e1 >= e2) {
            // A turn of the elongation between t - 2 and t: its maximum.
            const double top = detail::TurningPoint(elongation, t - 2 * kStepDays, t, false);
            add(eastOfSun(top) > 0 ? PlanetEventKind::GreatestElongationEast : PlanetEventKind::GreatestElongationWest,
                top);
        }
        e0 = e1;
        e1 = e2;
        previous = now;
        previousT = t;
    }
    std::sort(events.begin(), events.end(), [](const PlanetEvent& a, const PlanetEvent& b) { return a.jdUt < b.jdUt; });
    return events;
}

}  // namespace vesperin
