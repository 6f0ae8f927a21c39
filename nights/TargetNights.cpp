#include "nights/TargetNights.h"

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "nights/HorizonSpans.h"
#include "nights/MoonlitHours.h"

namespace vesperin {
namespace {

constexpr double kRadiansToDegrees = 1 / kDegreesToRadians;
constexpr double kPi = kTwoPi / 2;

// An angle into (-pi, pi].
double Wrapped(double radians) {
    double a = std::fmod(radians, kTwoPi);
    if (a <= -kPi) a += kTwoPi;
    if (a > kPi) a -= kTwoPi;
    return a;
}

// The smallest t >= 0 (days) at which an angle of `now` radians, growing at
// kRotationPerDay, reaches `target` (mod 2 pi).
double DaysUntil(double now, double target) {
    double a = std::fmod(target - now, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a / kRotationPerDay;
}

// The target on one night: its altitude is fixed by the hour angle alone.
struct Sky {
    double sinLatitude, cosLatitude;
    double sinDeclination, cosDeclination;
    double hourAngleAtStart;  // radians, at the window's start

    double AltitudeRadians(double hours) const {
        const double h = hourAngleAtStart + kRotationPerDay * hours / kHoursPerDay;
        return std::asin(std::clamp(sinLatitude * sinDeclination + cosLatitude * cosDeclination * std::cos(h), -1.0, 1.0));
    }
};

// The spans of [0, windowHours) in which the altitude is at or above `limit`.
std::vector<Interval> AboveSpans(const Sky& sky, double limitRadians, double windowHours) {
    const double reach = sky.cosLatitude * sky.cosDeclination;
    const double rest = std::sin(limitRadians) - sky.sinLatitude * sky.sinDeclination;
    // At a pole (or for a pole star) the altitude does not change.
    if (reach < 1e-12) return rest <= 0 ? std::vector<Interval>{{0, windowHours}} : std::vector<Interval>{};
    const double cosine = rest / reach;
    if (cosine <= -1) return {{0, windowHours}};
    if (cosine >= 1) return {};
    const double halfArc = std::acos(cosine);  // above while |hour angle| <= halfArc
    std::vector<Interval> spans;
    double since = std::fabs(Wrapped(sky.hourAngleAtStart)) <= halfArc ? 0 : -1;
    // Rising at hour angle -halfArc, setting at +halfArc, each once a turn.
    double rise = DaysUntil(sky.hourAngleAtStart, -halfArc) * kHoursPerDay;
    double set = DaysUntil(sky.hourAngleAtStart, halfArc) * kHoursPerDay;
    const double turnHours = kTwoPi / kRotationPerDay * kHoursPerDay;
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
    if (since >= 0 && windowHours > since) spans.push_back({since, windowHours});
    return spans;
}

double SeparationDegrees(double ra1, double dec1, const Vector3& v) {
    const double a[3] = {std::cos(dec1) * std::cos(ra1), std::cos(dec1) * std::sin(ra1), std::sin(dec1)};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double dot = (a[0] * v[0] + a[1] * v[1] + a[2] * v[2]) / length;
    const double cross[3] = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / length;
    return std::atan2(sine, dot) * kRadiansToDegrees;
}

// The Moon seen from the site, km, true equator and equinox of date.
Vector3 TopocentricMoon(const SkyNodes& nodes, const SiteFrame& site, double jdUt) {
    const SkyInstant moon = MoonAt(nodes, jdUt);
    const double angle = moon.siderealRadians + site.longitudeRadians;
    return {moon.place[0] - site.equatorialKm * std::cos(angle), moon.place[1] - site.equatorialKm * std::sin(angle),
            moon.place[2] - site.polarKm};
}

TargetReach ReachAt(double latitudeRadians, double declinationRadians, double limitRadians) {
    const double highest = kPi / 2 - std::fabs(latitudeRadians - declinationRadians);
    const double lowest = std::fabs(latitudeRadians + declinationRadians) - kPi / 2;
    if (highest < 0) return TargetReach::NeverRises;
    if (highest < limitRadians) return TargetReach::NeverReaches;
    if (lowest >= limitRadians) return TargetReach::AlwaysAbove;
    return TargetReach::Reaches;
}

}  // namespace

double MoonSeparationDegrees(const SkyNodes& nodes, const SiteFrame& site, const TargetPlace& target, double jdUt) {
    const StarOfDate star = ApparentStar(nodes, jdUt, target.rightAscensionRadians, target.declinationRadians);
    return SeparationDegrees(star.rightAscension, star.declination, TopocentricMoon(nodes, site, jdUt));
}

double AltitudeDegreesAt(const TargetNight& night, double latitudeDegrees, double hours) {
    const double latitude = latitudeDegrees * kDegreesToRadians;
    const Sky sky{std::sin(latitude), std::cos(latitude), std::sin(night.declinationRadians),
                  std::cos(night.declinationRadians), night.hourAngleAtStartRadians};
    return sky.AltitudeRadians(hours) * kRadiansToDegrees;
}

double LimitAltitudeDegrees(const PlanOptions& options) {
    if (options.maxAirmass) return 90 - std::acos(1 / *options.maxAirmass) * kRadiansToDegrees;
    return options.minAltitudeDegrees;
}

TargetPlan SolveTarget(const SkyNodes& nodes, const SiteFrame& site, const std::vector<TargetWindow>& windows,
                       const TargetPlace& target, const PlanOptions& options) {
    const double limitDegrees = LimitAltitudeDegrees(options);
    TargetPlan plan;
    plan.target = target;
    plan.limitDegrees = limitDegrees;
    const double limit = limitDegrees * kDegreesToRadians;
    const double latitude = std::atan2(site.sinLatitude, site.cosLatitude);
    plan.reach = ReachAt(latitude, target.declinationRadians, limit);
    for (const TargetWindow& window : windows) {
        const double startJd = JulianDateFromDayNumber(window.start);
        const double endJd = JulianDateFromDayNumber(window.end);
        const double windowHours = (window.end - window.start) * kHoursPerDay;
        const StarOfDate star =
            ApparentStar(nodes, (startJd + endJd) / 2, target.rightAscensionRadians, target.declinationRadians);
        const Sky sky{site.sinLatitude, site.cosLatitude, std::sin(star.declination), std::cos(star.declination),
                      EarthRotationAngle(startJd) - star.equationOfOriginsRadians + site.longitudeRadians -
                          star.rightAscension};
        const Night& night = *window.night;
        TargetNight result;
        result.declinationRadians = star.declination;
        result.hourAngleAtStartRadians = sky.hourAngleAtStart;
        result.high = Intersection(AboveSpans(sky, limit, windowHours), night.dark);
        if (options.horizon) {
            const TargetTrack track{sky.sinLatitude, sky.cosLatitude, sky.sinDeclination, sky.cosDeclination,
                                    sky.hourAngleAtStart};
            const double aboveHours = TotalHours(result.high);
            result.high = OpenSkySpans(track, *options.horizon, result.high, limitDegrees);
            result.hiddenHours = aboveHours - TotalHours(result.high);
        }
        result.moonFree = Difference(result.high, night.moonUp);
        result.highHours = TotalHours(result.high);
        result.moonFreeHours = TotalHours(result.moonFree);
        for (const Interval& span : result.moonFree) {
            if (!result.longest || span.end - span.begin > result.longest->end - result.longest->begin) {
                result.longest = span;
            }
        }
        const double transit = DaysUntil(sky.hourAngleAtStart, 0) * kHoursPerDay;
        if (transit < windowHours) {
            result.transitHours = transit;
            result.transitAltitudeDegrees = sky.AltitudeRadians(transit) * kRadiansToDegrees;
        }
        // The highest in the dark: at a transit inside a dark span, or at an end of one.
        for (const Interval& dark : night.dark) {
            double best = std::max(sky.AltitudeRadians(dark.begin), sky.AltitudeRadians(dark.end));
            for (double t = transit; t < dark.end; t += kTwoPi / kRotationPerDay * kHoursPerDay) {
                if (t >= dark.begin) best = std::max(best, sky.AltitudeRadians(t));
            }
            best *= kRadiansToDegrees;
            if (!result.highestDarkDegrees || best > *result.highestDarkDegrees) result.highestDarkDegrees = best;
        }
        const Interval* widest = nullptr;
        for (const Interval& span : result.high) {
            if (widest == nullptr || span.end - span.begin > widest->end - widest->begin) widest = &span;
        }
        if (widest != nullptr) {
            const double middleJd = startJd + (widest->begin + widest->end) / 2 / kHoursPerDay;
            result.moonSeparationDegrees =
                SeparationDegrees(star.rightAscension, star.declination, TopocentricMoon(nodes, site, middleJd));
        }
        const Vector3 direction{std::cos(star.declination) * std::cos(star.rightAscension),
                                std::cos(star.declination) * std::sin(star.rightAscension), std::sin(star.declination)};
        result.usableMoonlit =
            UsableMoonlit(nodes, site, startJd, Intersection(result.high, night.moonUp), direction, options);
        result.usableMoonlitHours = TotalHours(result.usableMoonlit);
        plan.nights.push_back(std::move(result));
    }
    return plan;
}

}  // namespace vesperin
