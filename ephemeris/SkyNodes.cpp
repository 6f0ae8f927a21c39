#include "ephemeris/SkyNodes.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "astro/Angles.h"
#include "ephemeris/DeltaT.h"

namespace vesperin {
namespace {

// Earth/Moon mass ratio (IERS Conventions 2010).
constexpr double kEarthMoonMassRatio = 81.300568;
// Nodes beyond the span on each side, so that each instant has three nodes on
// either side of its interval.
constexpr int kMarginNodes = 3;

void AddWeighted(Vector3& sum, double weight, const Vector3& v) {
    for (std::size_t i = 0; i < 3; ++i) sum[i] += weight * v[i];
}

Frame DirectFrame(double jdUt) {
    const double tt = TerrestrialTime(jdUt);
    Frame frame{};
    eraPnm00b(tt, 0, frame.npb);
    frame.equationOfOriginsRadians = eraAnpm(eraEra00(jdUt, 0) - eraGst06(jdUt, 0, tt, 0, frame.npb));
    double pv[2][3];
    eraPlan94(tt, 0, 3, pv);
    for (std::size_t i = 0; i < 3; ++i) {
        frame.barycentreAu[i] = pv[0][i];
        frame.barycentreVelocityAuPerDay[i] = pv[1][i];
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

// The Moon and the Sun of date from the Moon's GCRS position (au).
PlaceNode PlacesOfDate(const Frame& frame, const double moonGcrs[3]) {
    PlaceNode place;
    place.moonKm = Rotate(frame.npb, moonGcrs);
    for (double& c : place.moonKm) c *= kKilometresPerAu;
    // The Sun seen from the Earth: minus the Earth's heliocentric place, the
    // Earth lying off the barycentre by the Moon's share.
    double toSun[3];
    for (int i = 0; i < 3; ++i) {
        toSun[i] = -(frame.barycentreAu[std::size_t(i)] - moonGcrs[i] / (1 + kEarthMoonMassRatio));
    }
    double distance;
    double direction[3];
    eraPn(toSun, &distance, direction);
    // Annual aberration with the barycentre's velocity, in units of c.
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = frame.barycentreVelocityAuPerDay[std::size_t(i)] * ERFA_AULT / ERFA_DAYSEC;
    const double bm1 = std::sqrt(1 - eraPdp(velocity, velocity));
    double apparent[3];
    eraAb(direction, velocity, distance, bm1, apparent);
    for (double& c : apparent) c *= distance;
    place.sunAu = Rotate(frame.npb, apparent);
    place.equationOfOriginsRadians = frame.equationOfOriginsRadians;
    return place;
}

// The place node at an instant in a given frame.
PlaceNode PlacesIn(const Frame& frame, double jdUt) {
    double moonGcrs[3];
    MoonGcrs(TerrestrialTime(jdUt), moonGcrs);
    return PlacesOfDate(frame, moonGcrs);
}

// Both places straight from ERFA, no node involved.
PlaceNode DirectPlaces(double jdUt) { return PlacesIn(DirectFrame(jdUt), jdUt); }


}  // namespace

double EarthRotationAngle(double jdUt) {
    const double days = jdUt - ERFA_DJ00;
    return kTwoPi * (0.7790572732640 + 0.00273781191135448 * days + (jdUt - std::floor(jdUt)));
}

StarOfDate ApparentStar(const SkyNodes& nodes, double jdUt, double rightAscensionJ2000, double declinationJ2000) {
    const Frame frame = nodes.frames.At(jdUt);
    double direction[3];
    eraS2c(rightAscensionJ2000, declinationJ2000, direction);
    // Annual aberration with the barycentre's velocity (the Earth's own
    // differs by some 12 m/s, a hundredth of an arcsecond), in units of c.
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = frame.barycentreVelocityAuPerDay[std::size_t(i)] * ERFA_AULT / ERFA_DAYSEC;
    double barycentre[3] = {frame.barycentreAu[0], frame.barycentreAu[1], frame.barycentreAu[2]};
    const double bm1 = std::sqrt(1 - eraPdp(velocity, velocity));
    double aberrated[3];
    eraAb(direction, velocity, eraPm(barycentre), bm1, aberrated);
    const Vector3 ofDate = Rotate(frame.npb, aberrated);
    const Spherical place = ToSpherical(ofDate);
    return {place.rightAscension, place.declination, frame.equationOfOriginsRadians};
}

void AddWeighted(Frame& sum, double weight, const Frame& node) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) sum.npb[i][j] += weight * node.npb[i][j];
    }
    sum.equationOfOriginsRadians += weight * node.equationOfOriginsRadians;
    AddWeighted(sum.barycentreAu, weight, node.barycentreAu);
    AddWeighted(sum.barycentreVelocityAuPerDay, weight, node.barycentreVelocityAuPerDay);
}

void AddWeighted(PlaceNode& sum, double weight, const PlaceNode& node) {
    AddWeighted(sum.moonKm, weight, node.moonKm);
    AddWeighted(sum.sunAu, weight, node.sunAu);
    sum.equationOfOriginsRadians += weight * node.equationOfOriginsRadians;
}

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

    // The frames from ERFA first; each place node then takes its Moon from
    // ERFA and its frame from their grid.
    NodeGrid<Frame>& frames = sky.frames;
    frames.firstTime = firstFrame;
    frames.step = kFrameStepDays;
    for (int k = 0; k < frameCount; ++k) frames.nodes.push_back(DirectFrame(frames.TimeOf(k)));
    sky.places.firstTime = firstPlace;
    sky.places.step = kPlaceStepDays;
    for (int k = 0; k < placeCount; ++k) {
        const double jdUt = sky.places.TimeOf(k);
        sky.places.nodes.push_back(PlacesIn(frames.At(jdUt), jdUt));
    }
    return sky;
}

Vector3 DirectMoonPlace(double jdUt) { return DirectPlaces(jdUt).moonKm; }

Vector3 DirectSunPlace(double jdUt) { return DirectPlaces(jdUt).sunAu; }

namespace {

// One body's place and the sidereal time from the place nodes: the sums of
// NodeGrid::At for those four numbers alone, in the same order.
template <Vector3 PlaceNode::*body>
SkyInstant BodyAt(const SkyNodes& nodes, double jdUt) {
    const NodeGrid<PlaceNode>& grid = nodes.places;
    const LagrangeWeights weights = WeightsAt(grid.firstTime, 1 / grid.step, int(grid.nodes.size()), jdUt);
    const PlaceNode* node = grid.nodes.data() + weights.first;
    double x = 0;
    double y = 0;
    double z = 0;
    double equationOfOrigins = 0;
    for (std::size_t j = 0; j < std::size_t(kInterpolationPoints); ++j) {
        const double w = weights.w[j];
        const Vector3& v = node[j].*body;
        x += w * v[0];
        y += w * v[1];
        z += w * v[2];
        equationOfOrigins += w * node[j].equationOfOriginsRadians;
    }
    return {{x, y, z}, EarthRotationAngle(jdUt) - equationOfOrigins};
}

}  // namespace

SkyInstant MoonAt(const SkyNodes& nodes, double jdUt) { return BodyAt<&PlaceNode::moonKm>(nodes, jdUt); }

SkyInstant SunAt(const SkyNodes& nodes, double jdUt) { return BodyAt<&PlaceNode::sunAu>(nodes, jdUt); }

Spherical ToSpherical(const Vector3& v) {
    double p[3] = {v[0], v[1], v[2]};
    Spherical s;
    eraC2s(p, &s.rightAscension, &s.declination);
    s.rightAscension = eraAnp(s.rightAscension);
    s.distance = eraPm(p);
    return s;
}

double MoonIlluminatedFraction(const SkyNodes& nodes, double jdUt) {
    const PlaceNode place = nodes.places.At(jdUt);
    const Vector3& moon = place.moonKm;
    const Vector3& sunAu = place.sunAu;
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
