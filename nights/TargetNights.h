#pragma once
// A target's hours each night: when it stands at or above the plan's limit
// in the dark, and of that when the moon is down; its transit and highest
// altitude; its distance from the moon. Its apparent place is taken once a
// night (aberration and precession move it by under an arcsecond in a day),
// its altitude then follows the Earth's rotation exactly, so each crossing
// of the limit is worked out, not searched for. Topocentric; refraction left
// out (it would lift a target at 30 degrees by under 2 arcminutes).
//
// Its spans are cut at whole minutes of the window, the edges the night's
// own dark and moon spans have (their events are shown to the minute): a
// crossing is taken at its nearest minute, so no span is shorter than a
// minute and every span's ends are times the plan shows.

#include <optional>
#include <string>
#include <vector>

#include "ephemeris/Planets.h"
#include "ephemeris/SkyEvents.h"
#include "ephemeris/SkyNodes.h"
#include "nights/HorizonSpans.h"
#include "nights/NightWindow.h"
#include "nights/PlanOptions.h"

namespace vesperin {

// One target on one night, hours from the night's window start. Every span
// is at least a minute long, its ends whole minutes of the window.
struct TargetNight {
    std::vector<Interval> high;      // dark, and at or above the limit
    std::vector<Interval> moonFree;  // of those, the moon down
    double highHours = 0;
    // Dark time at or above the limit that the horizon profile hides.
    std::vector<Interval> hidden;
    double hiddenHours = 0;
    double moonFreeHours = 0;
    std::optional<Interval> longest;            // the longest moon-free span
    std::optional<double> transitHours;         // the upper transit, where it falls in the window
    double transitAltitudeDegrees = 0;
    std::optional<double> highestDarkDegrees;   // the highest altitude in the dark; none without dark
    // The highest and lowest altitude in the whole window, day or night:
    // what the target's reach over the plan is decided from.
    double highestDegrees = 0;
    double lowestDegrees = 0;
    // At the middle of its longest span above the limit in the dark (none
    // without such a span): its distance from the moon, and the sky at the
    // target, with the moon where it is up, V mag per square arcsecond.
    std::optional<double> moonSeparationDegrees;
    std::optional<double> skyMagnitude;
    // Of its moonlit time above the limit in the dark, the spans the moon
    // spoils little: the sky at the target brightened by at most the limit,
    // and with moon avoidance far enough from the moon.
    std::vector<Interval> usableMoonlit;
    double usableMoonlitHours = 0;
    // With a schedule asked for: the moon's brightening of the sky at the
    // target through that time, at each span's ends and every
    // kMoonSampleHours between, in time order (none otherwise).
    struct Brightening {
        double hours = 0;        // from the window's start
        double magnitudes = 0;
    };
    std::vector<Brightening> moonlitBrightening;
    // Its apparent place of the night and its hour angle at the window's
    // start, from which AltitudeDegreesAt gives its altitude at any hour; a
    // planet's place moves through the night at these rates (zero for a
    // fixed place), radians a day. For a fixed place the two terms of the
    // sine of its altitude are kept, for a moving one the site's latitude.
    double declinationRadians = 0;
    double rightAscensionRadians = 0;
    double hourAngleAtStartRadians = 0;
    double declinationRadiansPerDay = 0;
    double rightAscensionRadiansPerDay = 0;
    double sinAltitudeFixed = 0;  // sin(latitude) sin(declination)
    double sinAltitudeSwing = 0;  // cos(latitude) cos(declination), the factor of cos(hour angle)
    double sinLatitude = 0;
    double cosLatitude = 1;
    // A body of the solar system: its figures at the middle of its longest
    // span high (a planet's all; the Moon's fraction, elongation and side).
    // The Moon, whose parallax swings its place through the night, has its
    // altitude every kMoonSampleHours from the window's start instead, which
    // AltitudeDegreesAt follows.
    std::optional<PlanetFigures> figures;
    std::vector<double> altitudeSamplesDegrees;
    // With a horizon profile, a body's limits at its azimuth every
    // kMoonSampleHours from the window's start, the lower one no less than
    // the plan's limit, for the chart (a fixed place's follow from its track).
    std::vector<HorizonLimit> horizonSamples;
};

// The target's altitude `hours` after the window's start, degrees, at the
// plan's site.
double AltitudeDegreesAt(const TargetNight& night, double hours);
// Its path through the night, for its azimuth too (DirectionAt): a fixed
// place's of the night.
TargetTrack TrackOfNight(const TargetNight& night);
// The spans of [0, windowHours) in which a fixed place on its track stands
// at or above `altitudeDegrees`, worked out from its hour angle.
std::vector<Interval> SpansAbove(const TargetTrack& track, double altitudeDegrees, double windowHours);

// What holds at the site on every night of the plan, from the nights' own
// highest and lowest altitudes (the apparent place moves with precession,
// so the J2000 declination alone would misjudge a target near the limit).
enum class TargetReach {
    Reaches,           // at or above the limit at some time of some night, below it at others
    AlwaysAbove,       // at or above the limit all day and night, every night (circumpolar above it)
    NeverReaches,      // above the horizon on some night, but never up to the limit
    NeverRises,        // never above the horizon
    HiddenByHorizon,   // up to the limit in the dark, but every night behind the horizon profile
};
// The reach of a target over its nights, at the limit (degrees).
TargetReach ReachOver(const std::vector<TargetNight>& nights, double limitDegrees);

// The reach with a horizon profile, from the nights' own figures with it:
// a target up to the limit in the dark that the profile hides on every
// night (no time high, some hidden) never reaches the limit in its open sky.
TargetReach ReachWithHorizon(TargetReach reach, const std::vector<TargetNight>& nights);

// A target over the plan: the words for its reach and one result a night,
// in the order of the plan's nights.
struct TargetPlan {
    TargetPlace target;
    TargetReach reach = TargetReach::Reaches;
    double limitDegrees = 30;            // the altitude it must reach
    std::vector<TargetNight> nights;     // one per night of the plan
    // A planet's opposition, conjunctions and greatest elongations in the run.
    std::vector<PlanetEvent> events;
};

// The altitude a target must reach: the limit, or that of the airmass (the
// secant of the zenith distance), degrees.
double LimitAltitudeDegrees(const PlanOptions& options);

// Night windows as UT day numbers with their nights.
struct TargetWindow {
    double start = 0;
    double end = 0;
    const Night* night = nullptr;
};

// A fixed target's hours on one night: its place of the night, high,
// moon-free, the longest moon-free span and the usable moonlit time, the
// figures a ranking sums. The nodes cover the window. `rules` are the
// options its moonlit time is judged by (MoonRulesFor), `limitDegrees` the
// altitude it must reach, and `horizon` the options' profile made once for
// that limit (MakeAltitudeLimit), none without.
TargetNight SolveTargetHours(const SkyNodes& nodes, const SiteFrame& site, const TargetWindow& window,
                             const TargetPlace& target, const PlanOptions& rules, double limitDegrees,
                             const std::optional<AltitudeLimit>& horizon);

// The rest of a fixed target's night, from its hours: the extremes of the
// window, the transit, the highest in the dark, and at the middle of its
// widest span the moon's distance and the sky.
void AddTargetFigures(const SkyNodes& nodes, const SiteFrame& site, const TargetWindow& window,
                      const PlanOptions& options, TargetNight& night);

// The highest altitude in the night's dark of a place of date near the
// night's own (a run's middle place), degrees: what a ranking skips a
// night by, with a margin for the place's drift over the run.
double HighestDarkDegreesNear(const SiteFrame& site, const TargetWindow& window, const StarOfDate& star);

// The first upper transit after the window's start of a place of date,
// hours from the start (may fall after the window's end).
double TransitHoursNear(const SiteFrame& site, const TargetWindow& window, const StarOfDate& star);

// The target's nights at the site; the nodes cover the windows.
TargetPlan SolveTarget(const SkyNodes& nodes, const SiteFrame& site, const std::vector<TargetWindow>& windows,
                       const TargetPlace& target, const PlanOptions& options);

}  // namespace vesperin
