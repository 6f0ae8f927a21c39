/*
 * Works out when a fixed star or similar target stands high enough in the dark on each night of a
 * run, and how the Moon affects it. SolveTarget drives the work: for each window SolveTargetHours
 * fixes the target's place and finds its spans, AddTargetFigures then adds altitudes, transit and
 * sky brightness from that same result, and the reach is judged once all nights are in. Both steps
 * read the dark and moonlit spans of the Night each window points to, so those must be solved
 * first. Times are hours from the window's start, and angles stay in radians until stored in
 * fields named in degrees.
 */
#include "nights/TargetNights.h"

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "ephemeris/TopocentricMoon.h"
#include "moonlight/SkyBrightness.h"
#include "nights/HorizonSpans.h"
#include "nights/MoonlitHours.h"

namespace vesperin {
namespace {


// An angle into (-pi, pi].
double Wrapped(double radians) {
    // fmod keeps the sign of its argument and leaves less than one turn, so a single correction is
    // enough: 3 pi / 2 becomes -pi / 2.
    double a = std::fmod(radians, kTwoPi);
    if (a <= -kPi) a += kTwoPi;
    if (a > kPi) a -= kTwoPi;
    return a;
}

// The smallest t >= 0 (days) at which an angle of `now` radians, growing at
// kRotationPerDay, reaches `target` (mod 2 pi).
double DaysUntil(double now, double target) {
    // A target angle just passed is almost a full turn away, never a negative time: from pi / 2 to
    // 0 the difference is -pi / 2, which becomes 3 pi / 2, three quarters of a turn.
    double a = std::fmod(target - now, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a / kRotationPerDay;
}

// The target on one night: its altitude is fixed by the hour angle alone.
struct Sky {
    // Sines and cosines are kept rather than the angles, since the altitude is evaluated many
    // times a night and only the hour angle changes.
    double sinLatitude, cosLatitude;
    double sinDeclination, cosDeclination;
    double hourAngleAtStart;  // radians, at the window's start

    double AltitudeRadians(double hours) const {
        const double h = hourAngleAtStart + kRotationPerDay * hours / kHoursPerDay;
        // Rounding can carry the sum slightly past 1 for a target passing overhead, and asin would
        // then give NaN; the clamp prevents that.
        return std::asin(std::clamp(sinLatitude * sinDeclination + cosLatitude * cosDeclination * std::cos(h), -1.0, 1.0));
    }
};

// The spans of [0, windowHours) in which the altitude is at or above `limit`.
std::vector<Interval> AboveSpans(const Sky& sky, double limitRadians, double windowHours) {
    // The altitude formula solved for the hour angle: the target is above the limit while cos(h)
    // >= rest / reach. At latitude 0 and declination 0 with a limit of 30 degrees, rest is 0.5 and
    // reach 1, so halfArc is 60 degrees and the target stays up for 120 degrees of turn, just
    // under 8 hours.
    const double reach = sky.cosLatitude * sky.cosDeclination;
    const double rest = std::sin(limitRadians) - sky.sinLatitude * sky.sinDeclination;
    // At a pole (or for a pole star) the altitude does not change.
    if (reach < 1e-12) return rest <= 0 ? std::vector<Interval>{{0, windowHours}} : std::vector<Interval>{};
    const double cosine = rest / reach;
    // A cosine of -1 or less means even the lowest point of the circle clears the limit, and 1 or
    // more that the highest does no more than touch it. Both are settled here because acos has no
    // answer beyond those ends.
    if (cosine <= -1) return {{0, windowHours}};
    if (cosine >= 1) return {};
    const double halfArc = std::acos(cosine);  // above while |hour angle| <= halfArc
    std::vector<Interval> spans;
    // The start of the span now open, or -1 while the target is below the limit. A target already
    // up at the window's start opens its span at 0.
    double since = std::fabs(Wrapped(sky.hourAngleAtStart)) <= halfArc ? 0 : -1;
    // Rising at hour angle -halfArc, setting at +halfArc, each once a turn.
    double rise = DaysUntil(sky.hourAngleAtStart, -halfArc) * kHoursPerDay;
    double set = DaysUntil(sky.hourAngleAtStart, halfArc) * kHoursPerDay;
    const double turnHours = kTwoPi / kRotationPerDay * kHoursPerDay;
    // Takes rises and sets in time order, moving whichever was used on by one turn. A turn is
    // shorter than 24 hours, so a noon-to-noon window can hold two of the same kind.
    while (std::min(rise, set) < windowHours) {
        if (set < rise) {
            if (since >= 0) spans.push_back({since, set});
            since = -1;
            set += turnHours;
        } else {
            since = rise;
            rise += turnHours;
        }
    }
    // A target still up when the window closes has no set inside it, so its span is ended here.
    if (since >= 0 && windowHours > since) spans.push_back({since, windowHours});
    return spans;
}

// The highest and lowest altitude over [0, windowHours), radians: at a
// transit inside the window, or else at an end.
std::pair<double, double> ExtremesOver(const Sky& sky, double windowHours) {
    const double turnHours = kTwoPi / kRotationPerDay * kHoursPerDay;
    const double ends[] = {sky.AltitudeRadians(0), sky.AltitudeRadians(windowHours)};
    double highest = std::max(ends[0], ends[1]);
    double lowest = std::min(ends[0], ends[1]);
    // The upper transit is at hour angle 0, where the cosine is 1 and the two products add; the
    // lower one is at pi, where they subtract. Between transits the altitude only rises or only
    // falls, so no other instant needs a look.
    if (DaysUntil(sky.hourAngleAtStart, 0) * kHoursPerDay < windowHours || windowHours >= turnHours) {
        highest = std::max(highest, std::asin(std::clamp(sky.sinLatitude * sky.sinDeclination +
                                                             sky.cosLatitude * sky.cosDeclination, -1.0, 1.0)));
    }
    if (DaysUntil(sky.hourAngleAtStart, kPi) * kHoursPerDay < windowHours || windowHours >= turnHours) {
        lowest = std::min(lowest, std::asin(std::clamp(sky.sinLatitude * sky.sinDeclination -
                                                           sky.cosLatitude * sky.cosDeclination, -1.0, 1.0)));
    }
    return {highest, lowest};
}

}  // namespace

TargetReach ReachOver(const std::vector<TargetNight>& nights, double limitDegrees) {
    // all_of holds for an empty list, so without this line a plan with no nights would be reported
    // as never rising.
    if (nights.empty()) return TargetReach::Reaches;
    const auto every = [&](auto holds) { return std::all_of(nights.begin(), nights.end(), holds); };
    // Tested before the limit, because with a limit of 0 or more a target that never rises also
    // never reaches it, and the first match is the one reported.
    if (every([](const TargetNight& n) { return n.highestDegrees < 0; })) return TargetReach::NeverRises;
    if (every([&](const TargetNight& n) { return n.highestDegrees < limitDegrees; })) return TargetReach::NeverReaches;
    if (every([&](const TargetNight& n) { return n.lowestDegrees >= limitDegrees; })) return TargetReach::AlwaysAbove;
    return TargetReach::Reaches;
}

// Refines ReachOver's answer when a horizon profile is in use. The target counts as hidden only if
// no night keeps a high span and at least one lost time to the profile; when both lists are empty
// throughout, the profile took nothing and the earlier answer stands.
TargetReach ReachWithHorizon(TargetReach reach, const std::vector<TargetNight>& nights) {
    if (reach != TargetReach::Reaches && reach != TargetReach::AlwaysAbove) return reach;
    const bool high = std::any_of(nights.begin(), nights.end(), [](const TargetNight& n) { return !n.high.empty(); });
    const bool hidden = std::any_of(nights.begin(), nights.end(), [](const TargetNight& n) { return !n.hidden.empty(); });
    return !high && hidden ? TargetReach::HiddenByHorizon : reach;
}

double AltitudeDegreesAt(const TargetNight& night, double hours) {
    if (!night.altitudeSamplesDegrees.empty()) {
        // The Moon: between its samples, a straight line.
        const std::vector<double>& samples = night.altitudeSamplesDegrees;
        // Times outside the samples take the first or last one. A position of 2.25 gives the third
        // sample plus a quarter of the step to the fourth.
        const double at = std::clamp(hours / kMoonSampleHours, 0.0, double(samples.size() - 1));
        const std::size_t i = std::min(std::size_t(at), samples.size() - 1);
        if (i + 1 >= samples.size()) return samples.back();
        return samples[i] + (samples[i + 1] - samples[i]) * (at - double(i));
    }
    const double days = hours / kHoursPerDay;
    // Without drift the two stored products are enough, and one cosine gives the altitude.
    // SolveTargetHours fills them in.
    if (night.declinationRadiansPerDay == 0 && night.rightAscensionRadiansPerDay == 0) {
        const double h = night.hourAngleAtStartRadians + kRotationPerDay * hours / kHoursPerDay;
        return std::asin(std::clamp(night.sinAltitudeFixed + night.sinAltitudeSwing * std::cos(h), -1.0, 1.0)) *
               kRadiansToDegrees;
    }
    // For a drifting body the place is first moved to the asked instant. Hour angle is sidereal
    // time less right ascension, so a growing right ascension is subtracted; AltitudeRadians then
    // adds the Earth's turn.
    const double declination = night.declinationRadians + night.declinationRadiansPerDay * days;
    const Sky sky{night.sinLatitude, night.cosLatitude, std::sin(declination), std::cos(declination),
                  night.hourAngleAtStartRadians - night.rightAscensionRadiansPerDay * days};
    return sky.AltitudeRadians(hours) * kRadiansToDegrees;
}

// The drift rates are not carried over: the track keeps the declination and starting hour angle
// stored for the night.
TargetTrack TrackOfNight(const TargetNight& night) {
    return {night.sinLatitude, night.cosLatitude, std::sin(night.declinationRadians),
            std::cos(night.declinationRadians), night.hourAngleAtStartRadians};
}

// Gives the crossings unrounded and without regard to darkness, unlike the high spans of
// SolveTargetHours.
std::vector<Interval> SpansAbove(const TargetTrack& track, double altitudeDegrees, double windowHours) {
    const Sky sky{track.sinLatitude, track.cosLatitude, track.sinDeclination, track.cosDeclination,
                  track.hourAngleAtStartRadians};
    return AboveSpans(sky, altitudeDegrees * kDegreesToRadians, windowHours);
}

double LimitAltitudeDegrees(const PlanOptions& options) {
    // An airmass limit takes precedence over the minimum altitude. Airmass is taken as 1 /
    // cos(zenith distance), so 2 gives 60 degrees from the zenith, an altitude of 30. The value
    // must be at least 1, or acos yields NaN.
    if (options.maxAirmass) return 90 - std::acos(1 / *options.maxAirmass) * kRadiansToDegrees;
    return options.minAltitudeDegrees;
}

TargetNight SolveTargetHours(const SkyNodes& nodes, const SiteFrame& site, const TargetWindow& window,
                             const TargetPlace& target, const PlanOptions& rules, double limitDegrees,
                             const std::optional<AltitudeLimit>& horizon) {
    const double limit = limitDegrees * kDegreesToRadians;
    const double startJd = JulianDateFromDayNumber(window.start);
    const double endJd = JulianDateFromDayNumber(window.end);
    const double windowHours = (window.end - window.start) * kHoursPerDay;
    // One place, taken at the middle of the window, serves the whole night, which halves the
    // longest time from it to either end.
    const StarOfDate star =
        ApparentStar(nodes, (startJd + endJd) / 2, target.rightAscensionRadians, target.declinationRadians);
    // The Earth rotation angle less the equation of the origins is the apparent sidereal time at
    // Greenwich; adding the longitude, positive east, and taking off the right ascension gives the
    // local hour angle.
    const Sky sky{site.sinLatitude, site.cosLatitude, std::sin(star.declination), std::cos(star.declination),
                  EarthRotationAngle(startJd) - star.equationOfOriginsRadians + site.longitudeRadians -
                      star.rightAscension};
    const Night& night = *window.night;
    TargetNight result;
    result.declinationRadians = star.declination;
    result.rightAscensionRadians = star.rightAscension;
    result.hourAngleAtStartRadians = sky.hourAngleAtStart;
    result.sinAltitudeFixed = sky.sinLatitude * sky.sinDeclination;
    result.sinAltitudeSwing = sky.cosLatitude * sky.cosDeclination;
    result.sinLatitude = sky.sinLatitude;
    result.cosLatitude = sky.cosLatitude;
    result.high = WithoutSlivers(Intersection(AtWholeMinutes(AboveSpans(sky, limit, windowHours)), night.dark));
    if (horizon) {
        // Of those spans, the profile's open sky; its crossings rounded alike.
        const TargetTrack track{sky.sinLatitude, sky.cosLatitude, sky.sinDeclination, sky.cosDeclination,
                                sky.hourAngleAtStart};
        // Kept before high is replaced, as the hidden time is what the profile removes from these
        // spans. The later moon-free and moonlit spans start from the reduced high.
        const std::vector<Interval> above = result.high;
        result.high = WithoutSlivers(AtWholeMinutes(OpenSkySpans(track, *horizon, above)));
        result.hidden = Difference(above, result.high);
        result.hiddenHours = TotalHours(result.hidden);
    }
    result.moonFree = WithoutSlivers(Difference(result.high, night.moonUp));
    result.highHours = TotalHours(result.high);
    result.moonFreeHours = TotalHours(result.moonFree);
    for (const Interval& span : result.moonFree) {
        // The strict comparison keeps the earliest of equally long spans.
        if (!result.longest || span.end - span.begin > result.longest->end - result.longest->begin) {
            result.longest = span;
        }
    }
    // Moonlit time is judged only where the target is high and the Moon up, under the rules passed
    // in for this target and in the target's own direction. With no such time the evaluation is
    // skipped.
    const std::vector<Interval> moonlitHigh = Intersection(result.high, night.moonUp);
    if (!moonlitHigh.empty()) {
        result.usableMoonlit = WithoutSlivers(UsableMoonlit(
            nodes, site, startJd, moonlitHigh, DirectionOf(star.rightAscension, star.declination), rules));
        result.usableMoonlitHours = TotalHours(result.usableMoonlit);
    }
    return result;
}

// Needs a result already filled by SolveTargetHours: it reads the place, the hour angle, and the
// high and usable moonlit spans from it.
void AddTargetFigures(const SkyNodes& nodes, const SiteFrame& site, const TargetWindow& window,
                      const PlanOptions& options, TargetNight& result) {
    const double startJd = JulianDateFromDayNumber(window.start);
    const double windowHours = (window.end - window.start) * kHoursPerDay;
    const Sky sky{site.sinLatitude, site.cosLatitude, std::sin(result.declinationRadians),
                  std::cos(result.declinationRadians), result.hourAngleAtStartRadians};
    const Night& night = *window.night;
    const auto [highest, lowest] = ExtremesOver(sky, windowHours);
    result.highestDegrees = highest * kRadiansToDegrees;
    result.lowestDegrees = lowest * kRadiansToDegrees;
    const double transit = DaysUntil(sky.hourAngleAtStart, 0) * kHoursPerDay;
    // The first transit can fall after a window shorter than a turn; the transit fields are then
    // left as they were.
    if (transit < windowHours) {
        result.transitHours = transit;
        result.transitAltitudeDegrees = sky.AltitudeRadians(transit) * kRadiansToDegrees;
    }
    // The highest in the dark: at a transit inside a dark span, or at an end of one.
    for (const Interval& dark : night.dark) {
        double best = std::max(sky.AltitudeRadians(dark.begin), sky.AltitudeRadians(dark.end));
        // Steps through later transits too, since the first may come before this dark span begins
        // and another fall inside it.
        for (double t = transit; t < dark.end; t += kTwoPi / kRotationPerDay * kHoursPerDay) {
            if (t >= dark.begin) best = std::max(best, sky.AltitudeRadians(t));
        }
        best *= kRadiansToDegrees;
        if (!result.highestDarkDegrees || best > *result.highestDarkDegrees) result.highestDarkDegrees = best;
    }
    const Vector3 direction = DirectionOf(result.rightAscensionRadians, result.declinationRadians);
    if (options.schedule) {
        for (const Interval& span : result.usableMoonlit) {
            // The cap makes the last sample land exactly on the span's end, which is also what
            // ends the loop. With a step of 0.5, a span from 1 to 2.2 would be sampled at 1, 1.5,
            // 2 and 2.2.
            for (double hours = span.begin;; hours = std::min(hours + kMoonSampleHours, span.end)) {
                const MoonlightAt light =
                    MoonlightAtPoint(nodes, site, startJd + hours / kHoursPerDay, direction, options.sky);
                result.moonlitBrightening.push_back({hours, light.brighteningMagnitudes});
                if (hours >= span.end) break;
            }
        }
    }
    const Interval* widest = nullptr;
    for (const Interval& span : result.high) {
        if (widest == nullptr || span.end - span.begin > widest->end - widest->begin) widest = &span;
    }
    // With no high span there is no moment to judge, so the Moon's separation and the sky's
    // brightness are not set.
    if (widest == nullptr) return;
    const double middle = (widest->begin + widest->end) / 2;
    const double middleJd = startJd + middle / kHoursPerDay;
    result.moonSeparationDegrees = MoonSeparationDegrees(TopocentricMoon(nodes, site, middleJd), direction);
    const bool moonUp = std::any_of(night.moonUp.begin(), night.moonUp.end(),
                                    [&](const Interval& up) { return up.begin <= middle && middle < up.end; });
    // With the Moon down only the dark sky's own brightness counts, taken at the target's zenith
    // distance, 90 degrees less its altitude.
    result.skyMagnitude =
        moonUp ? MoonlightAtPoint(nodes, site, middleJd, direction, options.sky).skyMagnitude
               : MagnitudeOf(DarkSkyNanolamberts(90 - sky.AltitudeRadians(middle) * kRadiansToDegrees, options.sky));
}

// The dark-time search of AddTargetFigures for a place the caller has already worked out, so no
// apparent place is computed here.
double HighestDarkDegreesNear(const SiteFrame& site, const TargetWindow& window, const StarOfDate& star) {
    const double startJd = JulianDateFromDayNumber(window.start);
    const Sky sky{site.sinLatitude, site.cosLatitude, std::sin(star.declination), std::cos(star.declination),
                  EarthRotationAngle(startJd) - star.equationOfOriginsRadians + site.longitudeRadians -
                      star.rightAscension};
    const double transit = DaysUntil(sky.hourAngleAtStart, 0) * kHoursPerDay;
    // Lower than any real altitude, so the first dark span replaces it. A night with no dark span
    // returns -180 degrees.
    double best = -kPi;
    for (const Interval& dark : window.night->dark) {
        best = std::max({best, sky.AltitudeRadians(dark.begin), sky.AltitudeRadians(dark.end)});
        for (double t = transit; t < dark.end; t += kTwoPi / kRotationPerDay * kHoursPerDay) {
            if (t >= dark.begin) best = std::max(best, sky.AltitudeRadians(t));
        }
    }
    return best * kRadiansToDegrees;
}

double TransitHoursNear(const SiteFrame& site, const TargetWindow& window, const StarOfDate& star) {
    const double hourAngle = EarthRotationAngle(JulianDateFromDayNumber(window.start)) -
                             star.equationOfOriginsRadians + site.longitudeRadians - star.rightAscension;
    // The result can be anything from 0 up to one turn, so it may lie beyond the end of a short
    // window.
    return DaysUntil(hourAngle, 0) * kHoursPerDay;
}

TargetPlan SolveTarget(const SkyNodes& nodes, const SiteFrame& site, const std::vector<TargetWindow>& windows,
                       const TargetPlace& target, const PlanOptions& options) {
    TargetPlan plan;
    plan.target = target;
    // The target's own minimum altitude replaces the plan's limit altogether, including one set by
    // airmass.
    plan.limitDegrees = target.wishes.minAltitudeDegrees.value_or(LimitAltitudeDegrees(options));
    const PlanOptions rules = MoonRulesFor(options, target);
    plan.nights.reserve(windows.size());
    std::optional<AltitudeLimit> horizon;
    // Built once, as the limit it is combined with is the same for all nights.
    if (options.horizon) horizon = MakeAltitudeLimit(*options.horizon, plan.limitDegrees);
    for (const TargetWindow& window : windows) {
        TargetNight night = SolveTargetHours(nodes, site, window, target, rules, plan.limitDegrees, horizon);
        AddTargetFigures(nodes, site, window, options, night);
        plan.nights.push_back(std::move(night));
    }
    // Must follow the loop: it compares the highest and lowest altitudes that AddTargetFigures
    // stored for every night.
    plan.reach = ReachOver(plan.nights, plan.limitDegrees);
    if (horizon) plan.reach = ReachWithHorizon(plan.reach, plan.nights);
    return plan;
}

}  // namespace vesperin
