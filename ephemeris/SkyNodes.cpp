#include "ephemeris/SkyNodes.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <vector>

#include "astro/Angles.h"
#include "ephemeris/DeltaT.h"

namespace vesperin {
namespace {

// Earth/Moon mass ratio (IERS Conventions 2010).
constexpr double kEarthMoonMassRatio = 81.300568;
constexpr double kKilometresPerAu = ERFA_DAU / 1000;
// Nodes beyond the span on each side, so that each instant has three nodes on
// either side of its interval.
constexpr int kMarginNodes = 3;

// Precession-nutation (GCRS to true of date), the equation of the origins and
// the Earth-Moon barycentre, heliocentric position (au) and velocity (au/day).
enum FrameComponent { kMatrix = 0, kOrigins = 9, kBarycentre = 10, kBarycentreVelocity = 13, kFrameComponents = 16 };

std::array<double, kFrameComponents> FrameNode(double jdUt) {
    const double tt = TerrestrialTime(jdUt);
    std::array<double, kFrameComponents> node{};
    double npb[3][3];
    eraPnm00b(tt, 0, npb);
    for (int i = 0; i < 9; ++i) node[std::size_t(kMatrix + i)] = npb[i / 3][i % 3];
    node[kOrigins] = eraAnpm(eraEra00(jdUt, 0) - eraGst06(jdUt, 0, tt, 0, npb));
    double pv[2][3];
    eraPlan94(tt, 0, 3, pv);
    for (int i = 0; i < 3; ++i) {
        node[std::size_t(kBarycentre + i)] = pv[0][i];
        node[std::size_t(kBarycentreVelocity + i)] = pv[1][i];
    }
    return node;
}

// Everything a place needs at one instant, whether read from the frame grid
// or computed directly.
struct Frame {
    double npb[3][3];
    double equationOfOrigins;
    Vector3 barycentre;
    Vector3 barycentreVelocity;
};

Frame UnpackFrame(const std::array<double, kFrameComponents>& node) {
    Frame frame{};
    for (int i = 0; i < 9; ++i) frame.npb[i / 3][i % 3] = node[std::size_t(kMatrix + i)];
    frame.equationOfOrigins = node[kOrigins];
    for (int i = 0; i < 3; ++i) {
        frame.barycentre[std::size_t(i)] = node[std::size_t(kBarycentre + i)];
        frame.barycentreVelocity[std::size_t(i)] = node[std::size_t(kBarycentreVelocity + i)];
    }
    return frame;
}

Vector3 Rotate(const double m[3][3], const double v[3]) {
    Vector3 out{};
    for (int i = 0; i < 3; ++i) out[std::size_t(i)] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// Moon's geocentric GCRS position (au) less its motion over the light time.
void MoonGcrs(double tt, double position[3]) {
    double pv[2][3];
    eraMoon98(tt, 0, pv);
    const double lightTimeDays = eraPm(pv[0]) * ERFA_AULT / ERFA_DAYSEC;
    for (int i = 0; i < 3; ++i) position[i] = pv[0][i] - pv[1][i] * lightTimeDays;
}

// The Moon (km) and the Sun (au) of date from the Moon's GCRS position (au).
void PlacesOfDate(const Frame& frame, const double moonGcrs[3], Vector3& moon, Vector3& sun) {
    moon = Rotate(frame.npb, moonGcrs);
    for (double& c : moon) c *= kKilometresPerAu;
    // The Sun seen from the Earth: minus the Earth's heliocentric place, the
    // Earth lying off the barycentre by the Moon's share.
    double toSun[3];
    for (int i = 0; i < 3; ++i) {
        toSun[i] = -(frame.barycentre[std::size_t(i)] - moonGcrs[i] / (1 + kEarthMoonMassRatio));
    }
    double distance;
    double direction[3];
    eraPn(toSun, &distance, direction);
    // Annual aberration with the barycentre's velocity, in units of c.
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = frame.barycentreVelocity[std::size_t(i)] * ERFA_AULT / ERFA_DAYSEC;
    const double bm1 = std::sqrt(1 - eraPdp(velocity, velocity));
    double apparent[3];
    eraAb(direction, velocity, distance, bm1, apparent);
    for (double& c : apparent) c *= distance;
    sun = Rotate(frame.npb, apparent);
}

Frame DirectFrame(double jdUt) { return UnpackFrame(FrameNode(jdUt)); }

// Both places of date at one instant, in a given frame.
struct Places {
    Vector3 moon;
    Vector3 sun;
};

Places PlacesIn(const Frame& frame, double jdUt) {
    double moonGcrs[3];
    MoonGcrs(TerrestrialTime(jdUt), moonGcrs);
    Places places;
    PlacesOfDate(frame, moonGcrs, places.moon, places.sun);
    return places;
}

// Both places straight from ERFA, no node involved.
Places DirectPlaces(double jdUt) { return PlacesIn(DirectFrame(jdUt), jdUt); }

// The Moon's and the Sun's places of date and the equation of the origins
// at one node, the frame read from its grid, the Moon's GCRS place (au) given.
std::array<double, kPlaceComponents> PlaceNode(const NodeGrid<kFrameComponents>& frames, double jdUt,
                                               const Vector3& moonGcrs) {
    const Frame frame = UnpackFrame(frames.Values<kFrameComponents>(frames.Weights(jdUt), 0));
    Places places;
    PlacesOfDate(frame, moonGcrs.data(), places.moon, places.sun);
    std::array<double, kPlaceComponents> node{};
    for (int i = 0; i < 3; ++i) {
        node[std::size_t(kMoonX + i)] = places.moon[std::size_t(i)];
        node[std::size_t(kSunX + i)] = places.sun[std::size_t(i)];
    }
    node[kEquationOfOrigins] = frame.equationOfOrigins;
    return node;
}

// Earth rotation angle (IAU 2000), radians, not reduced to one turn.
double EarthRotationAngle(double jdUt) {
    const double days = jdUt - ERFA_DJ00;
    return kTwoPi * (0.7790572732640 + 0.00273781191135448 * days + (jdUt - std::floor(jdUt)));
}

// The place and the equation of the origins: four neighbouring components
// from `begin`, the origins at `originsOffset` among them.
template <int OriginsOffset>
SkyInstant At(const SkyNodes& nodes, double jdUt, int begin) {
    const std::array<double, 4> values = nodes.places.Interpolated<4>(jdUt, begin);
    SkyInstant instant;
    for (std::size_t i = 0, k = 0; i < 4; ++i) {
        if (i != OriginsOffset) instant.place[k++] = values[i];
    }
    instant.siderealRadians = EarthRotationAngle(jdUt) - values[OriginsOffset];
    return instant;
}

}  // namespace

SkyNodes BuildSkyNodes(double startJdUt, double endJdUt) {
    SkyNodes sky;
    sky.startJdUt = startJdUt;
    sky.endJdUt = endJdUt;
    // Place nodes on 0h UT; frame nodes around them with the same margin.
    const double firstPlace = std::floor(startJdUt - 0.5) + 0.5 - kMarginNodes * kPlaceStepDays;
    const int placeCount = int(std::ceil((endJdUt - firstPlace) / kPlaceStepDays)) + kMarginNodes + 1;
    const double firstFrame = firstPlace - kMarginNodes * kFrameStepDays;
    const double lastPlace = firstPlace + (placeCount - 1) * kPlaceStepDays;
    const int frameCount = int(std::ceil((lastPlace - firstFrame) / kFrameStepDays)) + kMarginNodes + 1;

    // Each frame node and each Moon from ERFA stands on its own: all are
    // worked out in one round of shares; the places of date, a rotation and
    // the Sun from the frame's barycentre at each place node, follow.
    NodeGrid<kFrameComponents> frames;
    frames.firstTime = firstFrame;
    frames.step = kFrameStepDays;
    frames.nodes.resize(std::size_t(frameCount));
    sky.places.firstTime = firstPlace;
    sky.places.step = kPlaceStepDays;
    sky.places.nodes.resize(std::size_t(placeCount));
    std::vector<Vector3> moons(static_cast<std::size_t>(placeCount));
    {
        {
            for (int k = 0; k < frameCount + placeCount; ++k) {
                if (k < frameCount) {
                    frames.nodes[std::size_t(k)] = FrameNode(frames.TimeOf(k));
                } else {
                    const int place = k - frameCount;
                    MoonGcrs(TerrestrialTime(sky.places.TimeOf(place)), moons[std::size_t(place)].data());
                }
            }
        }
    }
    for (int k = 0; k < placeCount; ++k) {
        sky.places.nodes[std::size_t(k)] = PlaceNode(frames, sky.places.TimeOf(k), moons[std::size_t(k)]);
    }
    sky.places.StartIntervals();
    sky.places.FitIntervals(0, sky.places.IntervalCount());
    return sky;
}

Vector3 DirectMoonPlace(double jdUt) { return DirectPlaces(jdUt).moon; }

Vector3 DirectSunPlace(double jdUt) { return DirectPlaces(jdUt).sun; }

SkyInstant MoonAt(const SkyNodes& nodes, double jdUt) { return At<kEquationOfOrigins - kMoonX>(nodes, jdUt, kMoonX); }
SkyInstant SunAt(const SkyNodes& nodes, double jdUt) { return At<0>(nodes, jdUt, kEquationOfOrigins); }

Spherical ToSpherical(const Vector3& v) {
    double p[3] = {v[0], v[1], v[2]};
    Spherical s;
    eraC2s(p, &s.rightAscension, &s.declination);
    s.rightAscension = eraAnp(s.rightAscension);
    s.distance = eraPm(p);
    return s;
}

double MoonIlluminatedFraction(const SkyNodes& nodes, double jdUt) {
    const Vector3 moon = MoonAt(nodes, jdUt).place;
    const Vector3 sunAu = SunAt(nodes, jdUt).place;
    // Phase angle at the Moon between the Sun and the Earth.
    double toSun[3];
    double toEarth[3];
    for (int i = 0; i < 3; ++i) {
        toSun[i] = sunAu[std::size_t(i)] * kKilometresPerAu - moon[std::size_t(i)];
        toEarth[i] = -moon[std::size_t(i)];
    }
    return (1 + std::cos(eraSepp(toSun, toEarth))) / 2;
}

}  // namespace vesperin
