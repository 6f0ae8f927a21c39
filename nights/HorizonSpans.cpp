#include "nights/HorizonSpans.h"

#include <algorithm>
#include <cmath>

#include "astro/Calendar.h"
#include "ephemeris/CrossingSolver.h"

namespace vesperin {
namespace {

constexpr double kHoursPerTurn = kTwoPi / kRotationPerDay * kHoursPerDay;
// The tangent of the altitude in the bounds stops short of the zenith; a
// target passing closer still is sampled at the solver's shortest step.
constexpr double kSteepestAltitudeRadians = 89.99 * kDegreesToRadians;
// A stretch's ends less than this apart in azimuth have their middle on the
// shorter way round, degrees; one farther is looked at halfway in time.
constexpr double kShortestTurnDegrees = 170;

double AzimuthDegrees(const SkyDirection& d) {
    const double degrees = d.azimuthRadians * kRadiansToDegrees;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Hours from `from` until the hour angle next reaches `target` (mod 2 pi).
double HoursUntil(const TargetTrack& track, double from, double target) {
    const double now = track.hourAngleAtStartRadians + kRotationPerDay * from / kHoursPerDay;
    double a = std::fmod(target - now, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a / kRotationPerDay * kHoursPerDay;
}

// The instants in (begin, end) at which the hour angle is one of `angles`.
void AddHourAngles(const TargetTrack& track, double begin, double end, const std::vector<double>& angles,
                   std::vector<double>& times) {
    for (const double angle : angles) {
        for (double t = begin + HoursUntil(track, begin, angle); t < end; t += kHoursPerTurn) {
            if (t > begin) times.push_back(t);
        }
    }
}

// The instant in (begin, end) at which the target's azimuth is `azimuth`
// (degrees), the azimuth going one way in between; false where no instant
// of the two that solve it falls there. The azimuth is A where
// sin(phi) sin(A) cos(H) - cos(A) sin(H) = cos(phi) tan(dec) sin(A).
bool TimeOfAzimuth(const TargetTrack& track, double azimuthDegrees, double begin, double end, double& time) {
    const double a = azimuthDegrees * kDegreesToRadians;
    const double p = track.sinLatitude * std::sin(a);
    const double q = -std::cos(a);
    const double c = track.cosLatitude * track.sinDeclination * std::sin(a) / track.cosDeclination;
    const double r = std::hypot(p, q);
    if (!(track.cosDeclination > 0) || r == 0 || std::fabs(c) > r) return false;
    const double theta = std::atan2(q, p);
    const double spread = std::acos(std::clamp(c / r, -1.0, 1.0));
    for (const double angle : {theta - spread, theta + spread}) {
        const double t = begin + HoursUntil(track, begin, angle);
        if (!(t > begin && t < end)) continue;
        // The opposite azimuth solves the same equation: the direction
        // must point along `a`, not away from it.
        const double north = track.cosLatitude * track.sinDeclination -
                             track.sinLatitude * track.cosDeclination * std::cos(angle);
        const double east = -track.cosDeclination * std::sin(angle);
        if (north * std::cos(a) + east * std::sin(a) <= 0) continue;
        time = t;
        return true;
    }
    return false;
}

// The spans of [begin, end) in which f is above zero, from its crossings.
void AddAbove(const CrossingSeries& series, double begin, double end, std::vector<Interval>& spans) {
    double since = series.aboveAtStart ? begin : -1;
    for (const Crossing& crossing : series.crossings) {
        const double t = crossing.time * kHoursPerDay;
        if (crossing.rising) {
            since = t;
        } else if (since >= 0) {
            spans.push_back({since, t});
            since = -1;
        }
    }
    if (since >= 0 && end > since) spans.push_back({since, end});
}

// Appends a span, joined to the last where they meet.
void Append(std::vector<Interval>& spans, const Interval& span) {
    if (span.end <= span.begin) return;
    if (!spans.empty() && span.begin - spans.back().end <= kSearchToleranceDays * kHoursPerDay) {
        spans.back().end = std::max(spans.back().end, span.end);
    } else {
        spans.push_back(span);
    }
}

// Appends to `open` the parts of [begin, end) in which `direction` (of the
// hours) stands above the segment's lower limit where `lowerHides` and below
// its upper limit where `upperHides`; `bounds(slope)` bounds the rate and
// curvature, per day, of the altitude less a limit of that slope (degrees
// of altitude per degree of azimuth).
template <class Direction, class Bounds>
void AppendWithinSegment(const HorizonSegment& segment, const Direction& direction, const Bounds& bounds,
                         bool lowerHides, bool upperHides, double begin, double end, std::vector<Interval>& open) {
    const double length = segment.toDegrees - segment.fromDegrees;
    // The azimuth within the segment, degrees from its start.
    const auto along = [&](const SkyDirection& d) {
        double x = std::fmod(AzimuthDegrees(d) - segment.fromDegrees + 720, 360.0);
        if (x > (length + 360) / 2) x -= 360;
        return x;
    };
    const double lowSlope = (segment.to.lowerDegrees - segment.from.lowerDegrees) / length;
    const double highSlope = (segment.to.upperDegrees - segment.from.upperDegrees) / length;
    const double startDays = begin / kHoursPerDay;
    const double endDays = end / kHoursPerDay;
    std::vector<Interval> spans = {{begin, end}};
    if (lowerHides) {
        const auto f = [&](double days) {
            const SkyDirection d = direction(days * kHoursPerDay);
            return d.altitudeRadians - (segment.from.lowerDegrees + lowSlope * along(d)) * kDegreesToRadians;
        };
        std::vector<Interval> above;
        AddAbove(FindCrossings(f, startDays, endDays, bounds(lowSlope)), begin, end, above);
        spans = Intersection(spans, above);
    }
    if (upperHides) {
        const auto f = [&](double days) {
            const SkyDirection d = direction(days * kHoursPerDay);
            return (segment.from.upperDegrees + highSlope * along(d)) * kDegreesToRadians - d.altitudeRadians;
        };
        std::vector<Interval> below;
        AddAbove(FindCrossings(f, startDays, endDays, bounds(highSlope)), begin, end, below);
        spans = Intersection(spans, below);
    }
    for (const Interval& span : spans) Append(open, span);
}

// The open sky of [begin, end), a stretch in which the target passes no
// vertex's azimuth and its altitude and azimuth each go one way.
void OpenInBracket(const TargetTrack& track, const AltitudeLimit& limit, double begin, const SkyDirection& first,
                   double end, const SkyDirection& last, std::vector<Interval>& open) {
    const double floorDegrees = limit.floorDegrees;
    // The segment of the stretch holds the azimuth halfway between its ends
    // (it passes no bend; within a piece it turns by half a turn at most).
    const double a0 = AzimuthDegrees(first);
    const double turn = std::remainder(AzimuthDegrees(last) - a0, 360.0);
    const double middle =
        std::fabs(turn) < kShortestTurnDegrees ? a0 + turn / 2 : AzimuthDegrees(DirectionAt(track, (begin + end) / 2));
    const HorizonSegment segment = SegmentAt(*limit.profile, middle);
    const double lowest = std::min(first.altitudeRadians, last.altitudeRadians) * kRadiansToDegrees;
    const double highest = std::max(first.altitudeRadians, last.altitudeRadians) * kRadiansToDegrees;
    const double lowerMost = std::max(segment.from.lowerDegrees, segment.to.lowerDegrees);
    const double lowerLeast = std::min(segment.from.lowerDegrees, segment.to.lowerDegrees);
    const double upperLeast = std::min(segment.from.upperDegrees, segment.to.upperDegrees);
    const double upperMost = std::max(segment.from.upperDegrees, segment.to.upperDegrees);
    // Settled by the altitudes at the ends alone (the altitude goes one way).
    if (highest < lowerLeast || lowest >= upperMost) return;
    const bool aboveLower = lowerMost <= std::max(lowest, floorDegrees);
    const bool belowUpper = upperLeast >= 90 || highest < upperLeast;
    if (aboveLower && belowUpper) {
        Append(open, {begin, end});
        return;
    }
    // Bounds on the rate and curvature of the altitude less a limit, per
    // radian of hour angle, from the steepest altitude of the stretch:
    // |h'| <= cos(phi), |A'| <= |sin(phi)| + cos(phi) tan(h), and
    // |A''| <= cos(phi) tan(h) |A'| + cos(phi)^2 sec(h)^2.
    const double steepest =
        std::min(std::max(std::fabs(first.altitudeRadians), std::fabs(last.altitudeRadians)), kSteepestAltitudeRadians);
    const double tangent = std::tan(steepest);
    const double cosPhi = track.cosLatitude;
    const double azimuthRate = std::fabs(track.sinLatitude) + cosPhi * tangent;
    const auto bounds = [&](double slope) {
        const double s = std::fabs(slope);
        return SearchBounds{kRotationPerDay * (cosPhi + s * azimuthRate),
                            kRotationPerDay * kRotationPerDay *
                                (cosPhi * azimuthRate +
                                 s * (cosPhi * azimuthRate * tangent + cosPhi * cosPhi * (1 + tangent * tangent)))};
    };
    const auto direction = [&](double hours) { return DirectionAt(track, hours); };
    AppendWithinSegment(segment, direction, bounds, !aboveLower, !belowUpper, begin, end, open);
}

}  // namespace

SkyDirection DirectionAt(const TargetTrack& track, double hours) {
    const double h = track.hourAngleAtStartRadians + kRotationPerDay * hours / kHoursPerDay;
    const double sinH = std::sin(h);
    const double cosH = std::cos(h);
    const double north = track.cosLatitude * track.sinDeclination - track.sinLatitude * track.cosDeclination * cosH;
    const double east = -track.cosDeclination * sinH;
    const double up = track.sinLatitude * track.sinDeclination + track.cosLatitude * track.cosDeclination * cosH;
    return {std::asin(std::clamp(up, -1.0, 1.0)), std::atan2(east, north)};
}

AltitudeLimit MakeAltitudeLimit(const HorizonProfile& profile, double floorDegrees) {
    AltitudeLimit limit;
    limit.profile = &profile;
    limit.floorDegrees = floorDegrees;
    limit.lowestLowerDegrees = 90;
    limit.highestLowerDegrees = floorDegrees;
    for (const HorizonPoint& point : profile.vertices) {
        limit.lowestLowerDegrees = std::min(limit.lowestLowerDegrees, std::max(floorDegrees, point.altitudeDegrees));
        limit.highestLowerDegrees = std::max(limit.highestLowerDegrees, point.altitudeDegrees);
    }
    limit.lowestUpperDegrees = profile.lowestUpperDegrees;
    // A vertex between two spans of the profile that hide nothing the
    // floor does not is no bend.
    const std::vector<double> azimuths = VertexAzimuths(profile);
    const auto hides = [&](double from, double to) {
        const double middle = from + std::fmod(to - from + 360, 360.0) / 2;
        const HorizonSegment segment = SegmentAt(profile, to == from ? from + 180 : middle);
        return std::max(segment.from.lowerDegrees, segment.to.lowerDegrees) > floorDegrees ||
               std::min(segment.from.upperDegrees, segment.to.upperDegrees) < 90;
    };
    // Either side of a vertical edge the limits differ: it bends.
    std::vector<bool> edge(azimuths.size(), false);
    for (std::size_t k = 0, i = 0; k + 1 < profile.vertices.size(); ++k) {
        while (azimuths[i] != profile.vertices[k].azimuthDegrees) ++i;
        if (profile.vertices[k + 1].azimuthDegrees == azimuths[i]) edge[i] = true;
    }
    const std::size_t n = azimuths.size();
    for (std::size_t i = 0; n > 1 && i < n; ++i) {
        const double before = azimuths[(i + n - 1) % n];
        const double after = azimuths[(i + 1) % n];
        if (edge[i] || hides(before, azimuths[i]) || hides(azimuths[i], after)) limit.bends.push_back(azimuths[i]);
        if (edge[i]) limit.edges.push_back(azimuths[i]);
    }
    if (n == 1 && profile.vertices.size() > 1) limit.bends = limit.edges = azimuths;  // every point at one azimuth
    return limit;
}

namespace {

// The hour angles at which the azimuth turns: the meridian both ways, and
// where the target is between the pole and the zenith its elongations,
// cos H = tan(phi) / tan(dec).
std::vector<double> AzimuthTurns(const TargetTrack& track) {
    std::vector<double> turns = {0, kPi};
    const double across = track.cosLatitude * track.sinDeclination;
    const double along = track.sinLatitude * track.cosDeclination;
    if (std::fabs(along) < std::fabs(across) && along * across > 0) {
        const double elongation = std::acos(along / across);
        turns.insert(turns.end(), {elongation, -elongation});
    }
    return turns;
}

// The pieces of [begin, end] in which the altitude and the azimuth each go
// one way: their ends, in order.
void Pieces(const TargetTrack& track, const std::vector<double>& turns, double begin, double end,
            std::vector<double>& cuts) {
    cuts = {begin};
    AddHourAngles(track, begin, end, turns, cuts);
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(end);
}

// Appends the instants of a piece (from `start` to `last`) at which the
// target passes a bend's azimuth.
void AddBendsOfPiece(const TargetTrack& track, const std::vector<double>& bends, double begin, const SkyDirection& start,
                     double end, const SkyDirection& last, std::vector<double>& times) {
    if (bends.empty()) return;
    const double from = AzimuthDegrees(start);
    const double to = AzimuthDegrees(last);
    const SkyDirection middle = DirectionAt(track, (begin + end) / 2);
    const bool eastward =
        track.sinLatitude - track.cosLatitude * std::tan(middle.altitudeRadians) * std::cos(middle.azimuthRadians) > 0;
    const double sweep = std::fmod((eastward ? to - from : from - to) + 720, 360.0);
    const double low = eastward ? from : from - sweep;  // the azimuths passed: (low, low + sweep)
    const auto add = [&](double above, double below) {
        const auto first = std::upper_bound(bends.begin(), bends.end(), above);
        const auto past = std::lower_bound(first, bends.end(), below);
        for (auto v = first; v != past; ++v) {
            double time = 0;
            if (TimeOfAzimuth(track, *v, begin, end, time)) times.push_back(time);
        }
    };
    if (low < 0) {
        add(low + 360, 360);
        add(-1, low + sweep);
    } else if (low + sweep > 360) {
        add(low, 360);
        add(-1, low + sweep - 360);
    } else {
        add(low, low + sweep);
    }
}

}  // namespace

std::vector<double> BendInstants(const TargetTrack& track, const AltitudeLimit& limit, double begin, double end) {
    std::vector<double> times;
    std::vector<double> cuts;
    Pieces(track, AzimuthTurns(track), begin, end, cuts);
    SkyDirection first = DirectionAt(track, begin);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const SkyDirection last = DirectionAt(track, cuts[k + 1]);
        if (cuts[k + 1] > cuts[k]) AddBendsOfPiece(track, limit.bends, cuts[k], first, cuts[k + 1], last, times);
        first = last;
    }
    std::sort(times.begin(), times.end());
    return times;
}

std::vector<Interval> OpenSkySpans(const TargetTrack& track, const AltitudeLimit& limit,
                                   const std::vector<Interval>& spans) {
    if (!limit.Hides()) return spans;
    const std::vector<double> turns = AzimuthTurns(track);
    std::vector<Interval> open;
    std::vector<double> cuts;
    std::vector<double> brackets;
    std::vector<SkyDirection> directions;
    for (const Interval& span : spans) {
        Pieces(track, turns, span.begin, span.end, cuts);
        SkyDirection first = DirectionAt(track, span.begin);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double begin = cuts[k];
            const double end = cuts[k + 1];
            if (end <= begin) continue;
            const SkyDirection last = DirectionAt(track, end);
            const SkyDirection start = first;
            first = last;
            // Settled for the whole piece by the limits' extremes.
            const double lowest = std::min(start.altitudeRadians, last.altitudeRadians) * kRadiansToDegrees;
            const double highest = std::max(start.altitudeRadians, last.altitudeRadians) * kRadiansToDegrees;
            if (highest < limit.lowestLowerDegrees) continue;
            if (lowest >= limit.highestLowerDegrees && highest < limit.lowestUpperDegrees) {
                Append(open, {begin, end});
                continue;
            }
            // Stretches between the bends the piece passes.
            brackets = {begin};
            AddBendsOfPiece(track, limit.bends, begin, start, end, last, brackets);
            std::sort(brackets.begin(), brackets.end());
            brackets.push_back(end);
            directions = {start};
            for (std::size_t b = 1; b + 1 < brackets.size(); ++b) directions.push_back(DirectionAt(track, brackets[b]));
            directions.push_back(last);
            for (std::size_t b = 0; b + 1 < brackets.size(); ++b) {
                if (brackets[b + 1] > brackets[b]) {
                    OpenInBracket(track, limit, brackets[b], directions[b], brackets[b + 1], directions[b + 1], open);
                }
            }
        }
    }
    return open;
}

namespace {

// A moving body's azimuth is looked at for the bends it passes at steps in
// which it turns by at most this, degrees (by its rate's bound), and at
// least every kBendLongestStepHours and at most every kBendShortestStepHours.
constexpr double kBendStepDegrees = 3;
constexpr double kBendLongestStepHours = 10.0 / 60;
constexpr double kBendShortestStepHours = 10.0 / 3600;
// The most its altitude may change within a step, above the samples' extreme, degrees.
constexpr double kBendSampleAltitudeDegrees = 3;
constexpr double kRotationDegreesPerHour = kRotationPerDay * kRadiansToDegrees / kHoursPerDay;

// The open sky of [begin, end) for a moving body that passes no bend in it.
void OpenInMovingBracket(const DirectionOfHours& direction, double cosLatitude, double azimuthRate,
                         double ownRadiansPerDay, double tangent, const AltitudeLimit& limit, double begin, double end,
                         std::vector<Interval>& open) {
    const HorizonSegment segment = SegmentAt(*limit.profile, AzimuthDegrees(direction((begin + end) / 2)));
    const bool lowerHides = std::max(segment.from.lowerDegrees, segment.to.lowerDegrees) > limit.floorDegrees;
    const bool upperHides = std::min(segment.from.upperDegrees, segment.to.upperDegrees) < 90;
    if (!lowerHides && !upperHides) {
        Append(open, {begin, end});
        return;
    }
    // The fixed place's bounds (as above), the body's own motion added to
    // its altitude's rate and, through the secant of its altitude, to its
    // azimuth's; the curvature given a quarter more room for it.
    const double own = ownRadiansPerDay;
    const double secant = std::sqrt(1 + tangent * tangent);
    const auto bounds = [&](double slope) {
        const double s = std::fabs(slope);
        return SearchBounds{kRotationPerDay * (cosLatitude + s * azimuthRate) + own * (1 + s * secant),
                            1.25 * kRotationPerDay * kRotationPerDay *
                                (cosLatitude * azimuthRate +
                                 s * (cosLatitude * azimuthRate * tangent + cosLatitude * cosLatitude * secant * secant))};
    };
    AppendWithinSegment(segment, direction, bounds, lowerHides, upperHides, begin, end, open);
}

}  // namespace

std::vector<Interval> MovingOpenSkySpans(const DirectionOfHours& direction, double sinLatitude, double cosLatitude,
                                         double ownRadiansPerDay, const AltitudeLimit& limit,
                                         const std::vector<Interval>& spans) {
    if (!limit.Hides()) return spans;
    std::vector<Interval> open;
    std::vector<double> cuts;
    for (const Interval& span : spans) {
        // The bends it passes, and its steepest altitude.
        cuts = {span.begin};
        SkyDirection last = direction(span.begin);
        double steepest = std::fabs(last.altitudeRadians);
        for (double t = span.begin; t < span.end;) {
            const double reach = std::min(std::fabs(last.altitudeRadians) + kBendSampleAltitudeDegrees * kDegreesToRadians,
                                          kSteepestAltitudeRadians);
            const double degreesPerHour =
                kRotationDegreesPerHour * (std::fabs(sinLatitude) + cosLatitude * std::tan(reach)) +
                ownRadiansPerDay * kRadiansToDegrees / kHoursPerDay / std::cos(reach);
            const double step = std::clamp(kBendStepDegrees / degreesPerHour, kBendShortestStepHours, kBendLongestStepHours);
            const double next = std::min(span.end, t + step);
            const SkyDirection d = direction(next);
            steepest = std::max(steepest, std::fabs(d.altitudeRadians));
            const double from = AzimuthDegrees(last);
            const double turn = std::remainder(AzimuthDegrees(d) - from, 360.0);
            // The bends between the two azimuths (the shorter way round), sorted in [0, 360).
            const double low = turn > 0 ? from : from + turn;
            const double high = turn > 0 ? from + turn : from;
            const auto within = [&](double bend) {
                return (bend >= low && bend <= high) || (bend + 360 >= low && bend + 360 <= high) ||
                       (bend - 360 >= low && bend - 360 <= high);
            };
            const auto first = std::lower_bound(limit.bends.begin(), limit.bends.end(), std::fmod(low + 360, 360.0));
            const std::size_t count = limit.bends.size();
            std::size_t k = std::size_t(first - limit.bends.begin());
            for (std::size_t seen = 0; seen < count && within(limit.bends[k % count]); ++seen, ++k) {
                const double bend = limit.bends[k % count];
                const double x = std::remainder(bend - from, 360.0);
                if (x == 0) {
                    if (t > span.begin) cuts.push_back(t);
                } else if (turn > 0 ? x > 0 && x < turn : x < 0 && x > turn) {
                    const auto past = [&](double days) {
                        return std::remainder(AzimuthDegrees(direction(days * kHoursPerDay)) - bend, 360.0) *
                               (turn > 0 ? 1 : -1);
                    };
                    const double a = t / kHoursPerDay;
                    const double b = next / kHoursPerDay;
                    cuts.push_back(detail::RefineSignChange(past, a, past(a), b, past(b)) * kHoursPerDay);
                }
            }
            last = d;
            t = next;
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(span.end);
        const double tangent =
            std::tan(std::min(steepest + kBendSampleAltitudeDegrees * kDegreesToRadians, kSteepestAltitudeRadians));
        const double azimuthRate = std::fabs(sinLatitude) + cosLatitude * tangent;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            if (cuts[k + 1] > cuts[k]) {
                OpenInMovingBracket(direction, cosLatitude, azimuthRate, ownRadiansPerDay, tangent, limit, cuts[k],
                                    cuts[k + 1], open);
            }
        }
    }
    return open;
}

}  // namespace vesperin
