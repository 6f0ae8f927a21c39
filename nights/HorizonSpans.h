#pragma once
// A target against the observer's horizon profile: its direction through a
// night, and the parts of its spans above the plan's limit in which it
// stands in the open sky of the profile.

#include <functional>
#include <vector>

#include "astro/Constants.h"
#include "horizon/HorizonProfile.h"
#include "nights/NightWindow.h"

namespace vesperin {

// A target's path through one night: its apparent place of the night is
// fixed, its hour angle grows with the Earth's rotation.
struct TargetTrack {
    double sinLatitude = 0, cosLatitude = 1;  // geodetic
    double sinDeclination = 0, cosDeclination = 1;
    double hourAngleAtStartRadians = 0;  // at the window's start
};

// Where it stands `hours` after the window's start: altitude and azimuth
// (from north through east, -pi to pi), radians; topocentric, no refraction.
struct SkyDirection {
    double altitudeRadians = 0;
    double azimuthRadians = 0;
};
SkyDirection DirectionAt(const TargetTrack& track, double hours);

// The altitudes a target must stand between at each azimuth: at or above
// the plan's limit and the profile's altitude there, below the profile's
// upper limit; made once for a plan's targets.
struct AltitudeLimit {
    const HorizonProfile* profile = nullptr;
    double floorDegrees = 0;  // the plan's limit
    // The azimuths at which the limits bend where they are more than the
    // plan's limit alone (degrees, in order), and their extremes.
    std::vector<double> bends;
    std::vector<double> edges;  // of them, those of a vertical edge
    double lowestLowerDegrees = 0;   // of the larger of the floor and the profile
    double highestLowerDegrees = 0;
    double lowestUpperDegrees = 90;
    bool Hides() const { return highestLowerDegrees > floorDegrees || lowestUpperDegrees < 90; }
};
AltitudeLimit MakeAltitudeLimit(const HorizonProfile& profile, double floorDegrees);

// The parts of `spans` (hours from the window's start, in time order, in
// which the target stands at or above the limit's floor) in which it stands
// at or above the profile's altitude at its azimuth and below its upper
// limit. Between the instants at which the target passes a bend's azimuth
// the limits are linear in its azimuth; there each crossing is found by the
// crossing solver, with bounds on the rate and curvature of the target's
// altitude less the limit, so that no span of a minute or more is lost.
std::vector<Interval> OpenSkySpans(const TargetTrack& track, const AltitudeLimit& limit,
                                   const std::vector<Interval>& spans);

// The instants in (begin, end), hours, at which the target passes a bend's
// azimuth, in order: between them its limit is linear in its azimuth.
std::vector<double> BendInstants(const TargetTrack& track, const AltitudeLimit& limit, double begin, double end);

// A body whose place moves through the night (a planet, the Moon): its
// direction `hours` after the window's start.
using DirectionOfHours = std::function<SkyDirection(double hours)>;

// The parts of `spans` (hours, in time order, at or above the limit's
// floor) in which a moving body stands in the open sky of the profile. The
// instants it passes a bend's azimuth are found on its direction sampled
// every two minutes and refined; between them the limits are linear in its
// azimuth and each crossing is found by the crossing solver, with bounds
// from the Earth's turning widened by the body's own motion (at most
// `ownRadiansPerDay` across the sky), so that no span of a minute or more is
// lost. Near the zenith, where its azimuth swings faster than the samples
// follow, a bend may be passed unseen.
std::vector<Interval> MovingOpenSkySpans(const DirectionOfHours& direction, double sinLatitude, double cosLatitude,
                                         double ownRadiansPerDay, const AltitudeLimit& limit,
                                         const std::vector<Interval>& spans);

}  // namespace vesperin
