/*
 * Turns computed nights into figures a chart can draw: coloured spans, curves, label places and
 * legend entries. Times start as hours into the night, and RowClock turns them into hours on an
 * axis of clock time running from 0 to kWindowHours, splitting the night wherever the clocks
 * change. RowFigures builds a row by sending spans through Place and curves through PlaceCurve;
 * TargetCurve and TargetHorizon do the same for one target with a RowClock of their own. Curves
 * are cut by KeepWhere and thinned last by Simplified. PlaceRowLabels and LegendEntries work on
 * rows already built.
 */
#include "outputs/ChartRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// Stretches of the axis shorter than this are rounding, not a clock change.
constexpr double kSliverHours = 1e-3;

// Spans are half-open, so where one ends at the instant another begins, that instant belongs to
// the later one. The list need not be sorted.
bool Inside(const std::vector<Interval>& spans, double t) {
    return std::any_of(spans.begin(), spans.end(), [t](const Interval& s) { return s.begin <= t && t < s.end; });
}

// Half-open in the same way as Inside, so two stretches that only touch do not both claim the
// shared instant.
bool Contains(const Interval& span, double t) { return span.begin <= t && t < span.end; }

// A number to a tenth as a legend gives it: "0.3", "1.5", "30", "41.8".
std::string Tenths(double value) {
    char text[32];
    // Rounding comes first and %g then drops trailing zeros: 41.84 gives "41.8" and 30.0 gives
    // "30". Six significant digits are kept, which is enough for tenths only below 100000.
    std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
    return text;
}

// The parts of a curve on which `side` is not negative, cut where it
// changes sign; `side` is linear along each segment of the curve.
template <typename Side>
std::vector<Curve> KeepWhere(const Curve& curve, Side side) {
    std::vector<Curve> parts;
    // Most curves lie wholly on the side kept: taken as they are.
    if (std::all_of(curve.begin(), curve.end(), [&](const CurvePoint& p) { return side(p) >= 0; })) {
        // A lone point, or points all at one axis place, has no length to draw. An empty curve
        // also comes this way and yields no parts.
        if (curve.size() > 1 && curve.back().axis > curve.front().axis) parts.push_back(curve);
        return parts;
    }
    Curve part;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const CurvePoint& p = curve[i];
        const double v = side(p);
        if (i > 0) {
            const CurvePoint& q = curve[i - 1];
            const double u = side(q);
            if ((u < 0) != (v < 0)) {
                // The share of the way from q to p at which side reaches zero. With u = -1 at axis
                // 2 and v = 3 at axis 3, s = -1 / -4 = 0.25 and the cut falls at axis 2.25. The
                // divisor cannot be zero, since exactly one of u and v is negative.
                const double s = u / (u - v);
                part.push_back({q.axis + s * (p.axis - q.axis), q.degrees + s * (p.degrees - q.degrees)});
                // On the way down the cut point closes the part. On the way up it opens one, and p
                // follows it below. The clear leaves the moved-from vector empty for the next
                // part.
                if (v < 0) {
                    if (part.size() > 1) parts.push_back(std::move(part));
                    part.clear();
                }
            }
        }
        // Zero counts as kept, in step with the sign test above, so a point lying exactly on the
        // line stays in the curve.
        if (v >= 0) part.push_back(p);
    }
    if (part.size() > 1) parts.push_back(std::move(part));
    // A touch of the line is no stretch of curve.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const Curve& c) { return !(c.back().axis > c.front().axis); }),
                parts.end());
    return parts;
}

// The moon's brightening `hours` into the night, between its samples.
double BrighteningAt(const std::vector<MoonSample>& samples, double hours) {
    // Needs samples sorted by hours and at least one of them, as front and back are read
    // unchecked; MoonlitSteps returns early with fewer than two. An instant outside the samples
    // takes the value of the nearest end.
    const auto after = std::lower_bound(samples.begin(), samples.end(), hours,
                                        [](const MoonSample& s, double t) { return s.hours < t; });
    if (after == samples.begin()) return samples.front().brighteningMagnitudes;
    if (after == samples.end()) return samples.back().brighteningMagnitudes;
    const MoonSample& a = *(after - 1);
    const MoonSample& b = *after;
    // Linear between the two neighbours: with 0.1 mag at hour 1 and 0.3 at hour 2, hour 1.5 gives
    // 0.2.
    const double share = b.hours > a.hours ? (hours - a.hours) / (b.hours - a.hours) : 0;
    return a.brighteningMagnitudes + share * (b.brighteningMagnitudes - a.brighteningMagnitudes);
}

// Each channel moves the same share of its own distance and is rounded to the nearest whole: from
// 200 to 100 with share 0.25 gives 175. A share between 0 and 1 keeps the result between the two
// channels and so within a byte.
ChartColour Mix(ChartColour from, ChartColour to, double share) {
    const auto channel = [share](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(std::lround(a + share * (int(b) - int(a))));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

// The moonlit dark time of a night cut where its shade changes, each piece
// with its shade step, in hours into the night. The brightening between
// two samples is taken at the middle of each piece.
std::vector<std::pair<Interval, int>> MoonlitSteps(const Night& night) {
    std::vector<std::pair<Interval, int>> steps;
    const std::vector<MoonSample>& samples = night.moonSamples;
    // Shades are worked out for the gaps between samples, and fewer than two samples leave no gap.
    if (samples.size() < 2) return steps;
    for (const Interval& span : Intersection(night.dark, night.moonUp)) {
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            const double begin = std::max(span.begin, samples[i].hours);
            const double end = std::min(span.end, samples[i + 1].hours);
            if (!(end > begin)) continue;
            // One step holds for the whole piece, so shades change only at a sample's hour or at
            // the edge of a moonlit span.
            const int step = ShadeStep(BrighteningAt(samples, (begin + end) / 2));
            // Exact equality is enough here: two neighbouring pieces of one span are both cut at
            // the same samples[i + 1].hours. Pieces separated by moonless or undark time do not
            // meet and stay apart.
            if (!steps.empty() && steps.back().second == step && steps.back().first.end == begin) {
                steps.back().first.end = end;
            } else {
                steps.push_back({{begin, end}, step});
            }
        }
    }
    return steps;
}

}  // namespace

// Heights below the horizon stay on the floor of the row and heights past kRowTopDegrees stay at
// its top, so the share can be used directly as a fraction of the row's height.
double HeightShare(double degrees) { return std::clamp(degrees / kRowTopDegrees, 0.0, 1.0); }

// Degrees serve as their own side function, so KeepWhere puts the interpolated rising and setting
// points at 0 degrees as the ends of each part.
std::vector<Curve> AboveHorizon(const Curve& curve) {
    return KeepWhere(curve, [](const CurvePoint& p) { return p.degrees; });
}

// A greedy thinning: the chord from the last kept point is stretched until a point between lies
// more than `degrees` from it, and then the point before the stretch failed is kept. With a
// tolerance of 0.5, the points (0,0), (1,1), (2,2), (3,0) become (0,0), (2,2), (3,0). First and
// last points survive, so cuts made earlier at the horizon or at a clock change stay exact.
Curve Simplified(const Curve& curve, double degrees) {
    if (curve.size() <= 2) return curve;
    Curve kept = {curve.front()};
    std::size_t anchor = 0;
    for (std::size_t i = 2; i < curve.size(); ++i) {
        // The chord from the last point kept to this one passes each point between close enough.
        const CurvePoint& a = curve[anchor];
        const CurvePoint& b = curve[i];
        // A chord that does not advance along the axis would divide by zero below. Refusing it
        // also keeps the corner of an upright edge.
        bool fits = b.axis > a.axis;
        for (std::size_t j = anchor + 1; j < i && fits; ++j) {
            const double share = (curve[j].axis - a.axis) / (b.axis - a.axis);
            fits = std::fabs(a.degrees + share * (b.degrees - a.degrees) - curve[j].degrees) <= degrees;
        }
        if (!fits) {
            kept.push_back(curve[i - 1]);
            // The next pass looks at the point two after the new anchor; the one directly after it
            // has nothing between and always fits.
            anchor = i - 1;
        }
    }
    kept.push_back(curve.back());
    return kept;
}

// The colour depends on the shade step alone, going from kDarkColour at step 0 towards
// kTwilightColour. RowFigures passes step * kShadeStepMagnitudes, so ShadeStep has to give that
// same step back for the colour to match the step stored beside it.
ChartColour MoonlitColour(double brighteningMagnitudes) {
    const double steps = kTwilightShadeMagnitudes / kShadeStepMagnitudes;
    return Mix(kDarkColour, kTwilightColour, ShadeStep(brighteningMagnitudes) / steps);
}

std::string HexColour(ChartColour colour) {
    constexpr char kHex[] = "0123456789abcdef";
    const auto byte = [&](int value, char* at) {
        at[0] = kHex[(value >> 4) & 0xF];
        at[1] = kHex[value & 0xF];
    };
    // The literal sets the length; the three calls then overwrite the digit pairs at 1, 3 and 5.
    // Red 255, green 128, blue 0 gives "#ff8000".
    std::string text = "#000000";
    byte(colour.red, &text[1]);
    byte(colour.green, &text[3]);
    byte(colour.blue, &text[5]);
    return text;
}

ChartColour SkyColour(Sky sky) {
    switch (sky) {
    case Sky::Day: return kDayColour;
    case Sky::Twilight: return kTwilightColour;
    case Sky::Dark: return kDarkColour;
    }
    // Reached only by a value outside the three named skies.
    return kDayColour;
}

// Cuts the window at each edge of sunlight and darkness, so the sky is constant within a piece and
// its middle decides for all of it. With a window of 24, sun up 0-6 and 20-24 and dark 8-18, the
// result is Day 0-6, Twilight 6-8, Dark 8-18, Twilight 18-20, Day 20-24. Edges past the window are
// not trimmed here; RowClock::Place trims them to the night.
std::vector<SkySpan> SkySpans(const Night& night, double windowHours) {
    std::vector<double> cuts = {0, windowHours};
    for (const auto* list : {&night.sunUp, &night.dark}) {
        for (const Interval& span : *list) {
            cuts.push_back(span.begin);
            cuts.push_back(span.end);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<SkySpan> spans;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double begin = cuts[i];
        const double end = cuts[i + 1];
        // Edges that coincide, such as a sun span starting at 0, leave pieces of no length.
        if (!(end > begin)) continue;
        const double middle = (begin + end) / 2;
        // Darkness is worked out here; where the sun file disagrees, it wins.
        const Sky sky = Inside(night.dark, middle)    ? Sky::Dark
                        : Inside(night.sunUp, middle) ? Sky::Day
                                                      : Sky::Twilight;
        // Merging removes needless seams, for instance where an edge of sunlight falls inside
        // darkness and changes nothing.
        if (!spans.empty() && spans.back().sky == sky && spans.back().span.end == begin) {
            spans.back().span.end = end;
        } else {
            spans.push_back({{begin, end}, sky});
        }
    }
    return spans;
}

// Whole centres a band in the full bar; Upper and Lower centre a lane in their own half. For a bar
// at 0 of height 20, a whole band of 10 starts at 5, and lanes of 6 start at 2 and 12.
BandPlace LaneBand(Lane lane, double barTop, double barHeight, double wholeHeight, double laneHeight) {
    switch (lane) {
    case Lane::Whole: break;
    case Lane::Upper: return {barTop + (barHeight / 2 - laneHeight) / 2, laneHeight};
    case Lane::Lower: return {barTop + barHeight / 2 + (barHeight / 2 - laneHeight) / 2, laneHeight};
    }
    return {barTop + (barHeight - wholeHeight) / 2, wholeHeight};
}

// Splits the night at its clock changes into pieces that follow each other without gaps from hour
// 0, each with the shift from hours into the night to axis hours. The shift adds up over the
// changes, hence the sort by instant. Clocks going back an hour 7 hours in give 0-7 with shift 0
// and 7 to the end with shift -1.
RowClock::RowClock(const PlanNight& night) {
    const double hours = night.WindowHours();
    std::vector<ClockChange> changes = night.clockChanges;
    std::sort(changes.begin(), changes.end(),
              [](const ClockChange& a, const ClockChange& b) { return a.dayNumber < b.dayNumber; });
    double from = 0;
    double shift = 0;
    for (const ClockChange& change : changes) {
        // A change outside the window lands on its nearest end and leaves a piece of no length,
        // which is why the other methods test end > begin. The upper bound uses max so that the
        // bounds stay in order, as clamp requires.
        const double at = std::clamp((change.dayNumber - night.start) * kHoursPerDay, from, std::max(from, hours));
        pieces_.push_back({{from, at}, shift});
        from = at;
        // The axis shows the time of day: a clock that skips a whole day
        // (Samoa, 2011-12-30) goes on at the same hour.
        shift += std::remainder(change.afterMinutes - change.beforeMinutes, 1440.0) / 60.0;
    }
    // Added whether or not there were changes, so pieces_ is never empty and AxisHours may read
    // its front.
    pieces_.push_back({{from, std::max(from, hours)}, shift});
}

double RowClock::AxisHours(double hours) const {
    // An instant on a change belongs to the clock after it, as its clock text does.
    const Piece* piece = &pieces_.front();
    for (const Piece& p : pieces_) {
        // Pieces are in order of time, so the last one begun by this instant wins. With a change
        // at 7 and shift -1, hour 7 maps to 6 and not to 7. The result is not held to the axis.
        if (p.hours.begin <= hours) piece = &p;
    }
    return hours + piece->shiftHours;
}

// Maps a span of the night to the axis, giving a clock hour that occurs twice two lanes: the first
// passage above, the second below. Take clocks that go back an hour at 7 in a night of 25 hours,
// and a span of 5-9. The first piece gives 5-6 Whole and 6-7 Upper; the second gives 6-7 Lower and
// 7-8 Whole.
std::vector<AxisSpan> RowClock::Place(const Interval& span) const {
    std::vector<AxisSpan> placed;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        const double begin = std::max(span.begin, piece.hours.begin);
        const double end = std::min(span.end, piece.hours.end);
        if (!(end > begin)) continue;
        const Interval axis{begin + piece.shiftHours, end + piece.shiftHours};
        // Cut where another stretch of the night covers the same clock hours.
        std::vector<double> cuts = {axis.begin, axis.end};
        for (std::size_t j = 0; j < pieces_.size(); ++j) {
            if (j == i) continue;
            for (double edge : {pieces_[j].hours.begin + pieces_[j].shiftHours, pieces_[j].hours.end + pieces_[j].shiftHours}) {
                // Only edges strictly inside cut. After that no other stretch begins or ends
                // within a piece, so testing its middle settles the lane for all of it.
                if (edge > axis.begin && edge < axis.end) cuts.push_back(edge);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            // Trimming to the axis waits until the cuts are made, and the middle is taken from the
            // untrimmed cut; the lane is the same all along it.
            const double from = std::max(cuts[k], 0.0);
            const double to = std::min(cuts[k + 1], kWindowHours);
            if (!(to > from)) continue;
            const double middle = (cuts[k] + cuts[k + 1]) / 2;
            bool earlier = false;
            bool later = false;
            for (std::size_t j = 0; j < pieces_.size(); ++j) {
                const Piece& other = pieces_[j];
                if (j == i || !(other.hours.end > other.hours.begin)) continue;
                if (!Contains({other.hours.begin + other.shiftHours, other.hours.end + other.shiftHours}, middle)) continue;
                (j < i ? earlier : later) = true;
            }
            // A stretch with others both before and after it over the same hours goes to the lower
            // lane.
            const Lane lane = earlier ? Lane::Lower : later ? Lane::Upper : Lane::Whole;
            // Joins neighbours that were cut for no visible reason, such as the two sides of a
            // change whose net shift is zero.
            if (!placed.empty() && placed.back().lane == lane && placed.back().axis.end == from) {
                placed.back().axis.end = to;
            } else {
                placed.push_back({{from, to}, lane});
            }
        }
    }
    return placed;
}

// Clips the curve to each piece, shifts it, then clips it to the axis. KeepWhere handles one
// boundary at a time, so four passes are nested, and cut ends are interpolated exactly at the
// change or the axis edge. Curves have no lanes: over a repeated hour, both passages come back as
// separate curves across the same axis hours.
std::vector<Curve> RowClock::PlaceCurve(const Curve& points) const {
    std::vector<Curve> placed;
    for (const Piece& piece : pieces_) {
        if (!(piece.hours.end > piece.hours.begin)) continue;
        const auto fromBegin = [&](const CurvePoint& p) { return p.axis - piece.hours.begin; };
        const auto toEnd = [&](const CurvePoint& p) { return piece.hours.end - p.axis; };
        for (const Curve& started : KeepWhere(points, fromBegin)) {
            for (Curve& inside : KeepWhere(started, toEnd)) {
                // The shift must fall between the two pairs of cuts: pieces are bounded in hours
                // into the night, the window in axis hours.
                for (CurvePoint& p : inside) p.axis += piece.shiftHours;
                for (const Curve& onAxis : KeepWhere(inside, [](const CurvePoint& p) { return p.axis; })) {
                    for (Curve& part : KeepWhere(onAxis, [](const CurvePoint& p) { return kWindowHours - p.axis; })) {
                        placed.push_back(std::move(part));
                    }
                }
            }
        }
    }
    return placed;
}

// Finds axis hours that no piece of the night covers. Clocks going forward an hour at 7 in a night
// of 23 hours cover 0-7 and 8-24, so 7-8 is skipped. An uncovered stretch at either end of the
// axis counts too.
std::vector<Interval> RowClock::Skipped() const {
    std::vector<Interval> covered;
    for (const Piece& piece : pieces_) {
        if (piece.hours.end > piece.hours.begin) {
            covered.push_back({piece.hours.begin + piece.shiftHours, piece.hours.end + piece.shiftHours});
        }
    }
    std::sort(covered.begin(), covered.end(), [](const Interval& a, const Interval& b) { return a.begin < b.begin; });
    std::vector<Interval> skipped;
    double from = 0;
    for (const Interval& span : covered) {
        if (span.begin - from > kSliverHours) skipped.push_back({from, std::min(span.begin, kWindowHours)});
        // Pieces overlap where an hour repeats, so the covered edge must not move back when a
        // later span ends earlier.
        from = std::max(from, span.end);
        if (from >= kWindowHours) break;
    }
    if (kWindowHours - from > kSliverHours) skipped.push_back({from, kWindowHours});
    skipped.erase(std::remove_if(skipped.begin(), skipped.end(), [](const Interval& s) { return !(s.end > s.begin); }),
                  skipped.end());
    return skipped;
}

// Gives one interval per boundary between pieces, spanning the clock's reading before and after
// it: 7-8 for an hour forward at 7, 6-7 for an hour back. A change with no net shift gives an
// interval of no width, still returned.
std::vector<Interval> RowClock::Changes() const {
    std::vector<Interval> changes;
    for (std::size_t i = 0; i + 1 < pieces_.size(); ++i) {
        const double at = pieces_[i].hours.end;
        const double before = at + pieces_[i].shiftHours;
        const double after = at + pieces_[i + 1].shiftHours;
        // min and max order the two readings, since a clock going back has the later reading
        // first.
        const double from = std::clamp(std::min(before, after), 0.0, kWindowHours);
        const double to = std::clamp(std::max(before, after), 0.0, kWindowHours);
        changes.push_back({from, to});
    }
    return changes;
}

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelBox>& labels, double left, double right, double gap) {
    std::vector<PlacedLabel> placed;
    std::vector<std::vector<Interval>> lines;
    for (const LabelBox& box : labels) {
        const double half = box.width / 2;
        // A label wider than the row keeps its start in view.
        const double centre = std::max(std::min(box.centre, right - half), left + half);
        // A distance of exactly `gap` is enough room.
        const auto clear = [&](const std::vector<Interval>& line) {
            return std::all_of(line.begin(), line.end(), [&](const Interval& other) {
                return centre + half + gap <= other.begin || centre - half - gap >= other.end;
            });
        };
        std::size_t line = 0;
        while (line < lines.size() && !clear(lines[line])) ++line;
        // No line had room, so a new one is opened; the push below relies on it being there.
        if (line == lines.size()) lines.emplace_back();
        lines[line].push_back({centre - half, centre + half});
        placed.push_back({centre, int(line)});
    }
    return placed;
}

// Gathers everything drawn for one night. Spans and curves pass through one RowClock, so sky, moon
// and labels agree on where each instant lies, including around a clock change.
ChartRow RowFigures(const NightPlan& plan, const PlanNight& planned) {
    const Night& night = planned.night;
    const RowClock clock(planned);
    ChartRow row;
    for (const SkySpan& span : SkySpans(night, planned.WindowHours())) {
        for (const AxisSpan& placed : clock.Place(span.span)) row.sky.push_back({placed, span.sky});
    }
    for (const Interval& up : night.moonUp) {
        for (const AxisSpan& placed : clock.Place(up)) row.moon.push_back(placed);
    }
    for (const auto& [hours, step] : MoonlitSteps(night)) {
        // Set before step 0 is passed over: such a night draws no shade, yet the legend still
        // explains moonlit darkness.
        row.moonlitDark = true;
        if (step == 0) continue;
        const ChartColour colour = MoonlitColour(step * kShadeStepMagnitudes);
        for (const AxisSpan& placed : clock.Place(hours)) row.moonlit.push_back({placed, colour, step});
    }
    if (!night.moonSamples.empty()) {
        Curve moon;
        moon.reserve(night.moonSamples.size());
        for (const MoonSample& sample : night.moonSamples) moon.push_back({sample.hours, sample.altitudeDegrees});
        for (const Curve& placed : clock.PlaceCurve(moon)) {
            for (const Curve& up : AboveHorizon(placed)) {
                // Thinning comes last, after the cuts at clock changes and at the horizon, so
                // those points are ends of a curve and are kept.
                row.moonCurve.push_back(Simplified(up, kCurveToleranceDegrees));
            }
        }
    }
    row.skipped = clock.Skipped();
    row.changes = clock.Changes();
    row.midnightSun = night.MidnightSun();
    row.polarNight = night.PolarNight();
    for (const NightEvent& event : night.events) {
        // Text and place come from the same event.hours, so a label in a repeated hour sits where
        // its clock time says.
        row.labels.push_back({ClockText(plan, planned, event.hours) + CodeLetters(event.code),
                              clock.AxisHours(event.hours), false});
    }
    // The polar word at midnight, on whichever line has room.
    if (row.midnightSun || row.polarNight) {
        // Pushed after the events because PlaceLabels serves labels in order: the word gives way
        // to event times, never the reverse. Should both flags be set, the midnight sun is named.
        row.labels.push_back({row.midnightSun ? kMidnightSunWords : kPolarNightWords, kWindowHours / 2, true});
    }
    return row;
}

// Label widths depend on how the text is drawn, so the caller measures them, in axis hours like
// the gap. The number of lines is the highest line used plus one; a row without labels leaves it
// at its default.
RowLabelPlaces PlaceRowLabels(const ChartRow& row, const std::function<double(const RowLabel&)>& widthHours,
                              double gapHours) {
    std::vector<LabelBox> boxes;
    boxes.reserve(row.labels.size());
    for (const RowLabel& label : row.labels) boxes.push_back({label.eventAxis, widthHours(label)});
    RowLabelPlaces places;
    places.labels = PlaceLabels(boxes, 0, kWindowHours, gapHours);
    for (const PlacedLabel& placed : places.labels) places.lines = std::max(places.lines, placed.line + 1);
    return places;
}

std::vector<Curve> TargetCurve(const PlanNight& night, const TargetNight& target) {
    const double windowHours = night.WindowHours();
    Curve points;
    for (int i = 0;; ++i) {
        // Multiplying by the index avoids the drift of repeated adding. The last sample is pulled
        // back to the window's end, so the final gap may be shorter than the others.
        const double hours = std::min(i * kMoonSampleHours, windowHours);
        points.push_back({hours, AltitudeDegreesAt(target, hours)});
        // Exact equality works because min returns windowHours itself once the steps reach it.
        if (hours == windowHours) break;
    }
    std::vector<Curve> curves;
    for (const Curve& placed : RowClock(night).PlaceCurve(points)) {
        for (const Curve& up : AboveHorizon(placed)) curves.push_back(Simplified(up, kCurveToleranceDegrees));
    }
    return curves;
}

// Gives the lower and upper altitude limits along a target's night and the spans it is hidden.
// Targets with horizonSamples use those limits as they are; the others have theirs sampled from
// their track. Both ways fill lowers and uppers in hours into the night, and one closing stage
// maps them to the axis.
HorizonFigure TargetHorizon(const PlanNight& night, const TargetNight& target, const AltitudeLimit& limit) {
    HorizonFigure figure;
    const TargetTrack track = TrackOfNight(target);
    const double windowHours = night.WindowHours();
    const RowClock clock(night);
    // Each instant the target passes a bend of the profile (either side of
    // it for a vertical edge, drawn upright), and its rising and setting;
    // between two of those its limit is linear in its azimuth: a stretch
    // whose ends and middle lie on one line is drawn straight, any other
    // sampled every quarter hour.
    struct Sample {
        double hours = 0;
        SkyDirection direction;
        HorizonLimit at;
    };
    // Reads limit.profile without a check, so a target without horizonSamples needs a profile as
    // soon as it has a span above the horizon. The lower limit is the higher of floor and horizon:
    // floor 30 with a horizon of 12 gives 30, with one of 41 gives 41.
    const auto sampled = [&](double hours) {
        const SkyDirection d = DirectionAt(track, hours);
        const HorizonLimit at = LimitAt(*limit.profile, d.azimuthRadians * kRadiansToDegrees);
        return Sample{hours, d, {std::max(limit.floorDegrees, at.lowerDegrees), at.upperDegrees}};
    };
    // Compares the middle with the mean of the ends, which is right only if m lies halfway between
    // a and b in time.
    const auto offLine = [](const Sample& a, const Sample& m, const Sample& b) {
        const auto off = [](double x, double y, double z) { return std::fabs(y - (x + z) / 2) > kCurveToleranceDegrees; };
        return off(a.at.lowerDegrees, m.at.lowerDegrees, b.at.lowerDegrees) ||
               off(a.at.upperDegrees, m.at.upperDegrees, b.at.upperDegrees);
    };
    // While the target is up, as its curve is drawn: a lower curve for each
    // span it is up, the upper limit where it is below the zenith.
    std::vector<Curve> lowers;
    // Starts with one empty curve so that back() is valid in both branches below. Curves left
    // empty or with a single point are dropped at the end.
    std::vector<Curve> uppers(1);
    if (!target.horizonSamples.empty()) {
        // A planet or the Moon: its limits as sampled at its moving azimuth.
        lowers.emplace_back();
        for (std::size_t i = 0; i < target.horizonSamples.size(); ++i) {
            // Samples carry no time of their own: their index gives it, on the same steps as
            // TargetCurve.
            const double hours = std::min(double(i) * kMoonSampleHours, windowHours);
            const HorizonLimit& at = target.horizonSamples[i];
            // Setting ends the current curves, so a line is not drawn across the time the target
            // is down. A new curve is opened only if the last has points, which avoids piling up
            // empty ones.
            if (AltitudeDegreesAt(target, hours) < 0) {
                if (!lowers.back().empty()) lowers.emplace_back();
                if (!uppers.back().empty()) uppers.emplace_back();
                continue;
            }
            lowers.back().push_back({hours, at.lowerDegrees});
            // An upper limit at or above the row's top is not drawn, and a break here keeps its
            // two sides from being joined by a line.
            if (at.upperDegrees < kRowTopDegrees) {
                uppers.back().push_back({hours, at.upperDegrees});
            } else if (!uppers.back().empty()) {
                uppers.emplace_back();
            }
        }
    }
    // A fixed place's limits from its track, bent where it passes a bend.
    const std::vector<Interval> upSpans =
        target.horizonSamples.empty() ? SpansAbove(track, 0, windowHours) : std::vector<Interval>{};
    for (const Interval& up : upSpans) {
        std::vector<double> ends = {up.begin};
        for (const double bend : BendInstants(track, limit, up.begin, up.end)) {
            const auto atEdge = [&] {
                const double azimuth = DirectionAt(track, bend).azimuthRadians * kRadiansToDegrees;
                return std::any_of(limit.edges.begin(), limit.edges.end(), [&](double e) {
                    // remainder compares around the circle, so an edge at 0 matches an azimuth of
                    // 359.9999999.
                    return std::fabs(std::remainder(e - azimuth, 360.0)) < 1e-6;
                });
            };
            if (!limit.edges.empty() && atEdge()) {
                // At an upright edge the limit has two values, so it is read just before and just
                // after the instant, held within the span the target is up.
                ends.insert(ends.end(),
                            {std::max(up.begin, bend - kHorizonEdgeHours), std::min(up.end, bend + kHorizonEdgeHours)});
            } else {
                ends.push_back(bend);
            }
        }
        ends.push_back(up.end);
        std::vector<Sample> samples = {sampled(up.begin)};
        for (std::size_t k = 1; k < ends.size(); ++k) {
            // A copy, as the pushes below may move the vector's storage.
            const Sample from = samples.back();
            const Sample to = sampled(ends[k]);
            // Gaps of up to one sample step are drawn straight without testing; longer ones are
            // judged by their middle.
            if (ends[k] - from.hours > kMoonSampleHours) {
                const Sample middle = sampled((from.hours + ends[k]) / 2);
                if (offLine(from, middle, to)) {
                    // Stays short of ends[k], as `to` is added after the loop. With steps of a
                    // quarter hour, 2.0 to 3.0 adds 2.25, 2.5 and 2.75.
                    for (double t = from.hours + kMoonSampleHours; t < ends[k]; t += kMoonSampleHours) {
                        samples.push_back(sampled(t));
                    }
                } else {
                    samples.push_back(middle);
                }
            }
            samples.push_back(to);
        }
        lowers.emplace_back();
        // Each span the target is up gets curves of its own, so separate passages are not joined.
        if (!uppers.back().empty()) uppers.emplace_back();
        for (const Sample& sample : samples) {
            lowers.back().push_back({sample.hours, sample.at.lowerDegrees});
            if (sample.at.upperDegrees < kRowTopDegrees) {
                uppers.back().push_back({sample.hours, sample.at.upperDegrees});
            } else if (!uppers.back().empty()) {
                uppers.emplace_back();
            }
        }
    }
    for (const Curve& lower : lowers) {
        if (lower.size() < 2) continue;
        for (const Curve& placed : clock.PlaceCurve(lower)) {
            figure.lower.push_back(Simplified(placed, kCurveToleranceDegrees));
        }
    }
    for (const Curve& upper : uppers) {
        if (upper.size() < 2) continue;
        for (const Curve& placed : clock.PlaceCurve(upper)) {
            figure.upper.push_back(Simplified(placed, kCurveToleranceDegrees));
        }
    }
    for (const Interval& span : target.hidden) {
        for (const AxisSpan& placed : clock.Place(span)) figure.hidden.push_back(placed);
    }
    return figure;
}

// Day, twilight and dark are always explained, and the moon's band if asked for; the rest appear
// only if a row from `first` on, `count` long, shows them. Each page of a chart can thus have a
// legend of just what it holds.
std::vector<LegendEntry> LegendEntries(const NightPlan& plan, const std::vector<ChartRow>& rows, std::size_t first,
                                       std::size_t count, bool moonBand) {
    std::vector<LegendEntry> entries = {
        {Swatch::Fill, kDayColour, "Day"},
        {Swatch::Fill, kTwilightColour, "Twilight"},
        {Swatch::Fill, kDarkColour, "Dark (" + std::string(TwilightKindName(plan.options.twilight)) + ")"},
    };
    if (moonBand) entries.push_back({Swatch::Fill, kMoonColour, "Moon up"});
    // Both ends are held to the number of rows, so a `first` past the end gives an empty range
    // instead of an invalid iterator.
    const auto begin = rows.begin() + std::ptrdiff_t(std::min(first, rows.size()));
    const auto end = rows.begin() + std::ptrdiff_t(std::min(first + count, rows.size()));
    // Takes a plain function pointer, so the tests passed to it cannot capture anything.
    const auto any = [&](bool (*has)(const ChartRow&)) { return std::any_of(begin, end, has); };
    if (any([](const ChartRow& row) { return !row.moonCurve.empty(); })) {
        entries.push_back({Swatch::EdgedLine, kMoonCurveColour, "Altitude of the moon", 0});
    }
    if (any([](const ChartRow& row) { return row.moonlitDark; })) {
        // The last value is the tick's place along the shades: a limit half of
        // kTwilightShadeMagnitudes gives 0.5, and a larger limit than the scale stops at 1.
        entries.push_back({Swatch::Shades, kTwilightColour,
                           "Moonlit: the darker, the better (0 to " + Tenths(kTwilightShadeMagnitudes) +
                               " mag brighter; tick: the " + Tenths(plan.options.moonBrighteningLimit) + " mag limit)",
                           std::min(plan.options.moonBrighteningLimit / kTwilightShadeMagnitudes, 1.0)});
    }
    if (any([](const ChartRow& row) { return !row.changes.empty(); })) {
        entries.push_back({Swatch::Box, kClockChangeColour, "Clocks change"});
    }
    if (any([](const ChartRow& row) { return !row.skipped.empty(); })) {
        entries.push_back({Swatch::Fill, kSkippedColour, "Hour skipped"});
    }
    if (any([](const ChartRow& row) { return row.midnightSun; })) {
        entries.push_back({Swatch::MidnightSun, kMidnightSunColour, "Midnight sun"});
    }
    if (any([](const ChartRow& row) { return row.polarNight; })) {
        entries.push_back({Swatch::PolarNight, kDarkColour, "Polar night"});
    }
    return entries;
}

std::vector<LegendEntry> TargetLegendEntries(const TargetPlan& target, const std::optional<HorizonProfile>& horizon) {
    // One point with an upper limit is enough to choose the wording that mentions both limits.
    // Without a horizon, only the fixed limit is named.
    const bool upper = horizon && std::any_of(horizon->points.begin(), horizon->points.end(),
                                              [](const HorizonPoint& point) { return point.upperDegrees.has_value(); });
    std::vector<LegendEntry> entries = {
        {Swatch::Line, kTargetCurveColour, "Altitude of " + ShownText(target.target.label), 0},
        {Swatch::DashedLine, kTargetCurveColour,
         !horizon ? Tenths(target.limitDegrees) + " degrees, the limit"
         : upper  ? "The limits: " + Tenths(target.limitDegrees) +
                       " degrees or the horizon at its azimuth, and the upper limit of the horizon above"
                  : "The limit: " + Tenths(target.limitDegrees) + " degrees or the horizon at its azimuth",
         0},
        {Swatch::Fill, kTargetFreeColour, "High in the dark, the moon down", 0},
        {Swatch::Fill, kTargetHighColour, "High in the dark, the moon up", 0},
    };
    if (horizon) entries.push_back({Swatch::Fill, kHiddenColour, "Hidden by the horizon", 0});
    return entries;
}

// For the Moon as target, its altitude already has an entry from TargetLegendEntries. The row's
// own entry is recognised by swatch and colour together, so a change to either in LegendEntries
// must be made here too.
void WithoutRepeatedMoonCurve(const TargetPlan& target, std::vector<LegendEntry>& entries) {
    if (target.target.kind != TargetKind::Moon) return;
    std::erase_if(entries, [](const LegendEntry& entry) {
        return entry.swatch == Swatch::EdgedLine && entry.colour == kMoonCurveColour;
    });
}

bool HasChart(const TargetPlan& target) { return target.reach != TargetReach::NeverRises; }

std::string AxisHourText(const NightPlan& plan, int hour) {
    // The axis is labelled from the first night's local start, for all nights; a plan without
    // nights falls back on the usual start of the window.
    const long start = plan.nights.empty() ? long(kWindowStartClock * 60) : plan.LocalAt(plan.nights.front().start).minutes;
    // The double modulo keeps the result within 0-1439 even for a negative sum. A start of 720
    // minutes and hour 14 give 1560, which wraps to 120, two in the morning.
    const long minutes = ((start + hour * 60L) % 1440 + 1440) % 1440;
    return HoursAndMinutes(minutes).substr(0, 2);
}

// Groups runs of neighbouring nights by month, each with the index of its first night and a count.
// Nights of 30 January, 31 January and 1 February give January from 0 with 2 and February from 2
// with 1. Only the last group is compared, so nights must be in date order for a month to appear
// once.
std::vector<MonthOfNights> MonthsOf(const NightPlan& plan) {
    std::vector<MonthOfNights> months;
    for (std::size_t i = 0; i < plan.nights.size(); ++i) {
        const CivilDate& date = plan.nights[i].night.date;
        if (months.empty() || months.back().year != date.year || months.back().month != date.month) {
            months.push_back({date.year, date.month, i, 0});
        }
        ++months.back().count;
    }
    return months;
}

std::string MonthTitle(const MonthOfNights& month) {
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // A month outside 1-12 must not index the table, so it gets the plain word instead.
    const char* name = month.month >= 1 && month.month <= 12 ? kNames[month.month - 1] : "Month";
    return std::string(name) + " " + std::to_string(month.year);
}

bool MoonWaxes(const NightPlan& plan, std::size_t i) {
    const auto lit = [&](std::size_t k) { return plan.nights[k].night.illuminatedFraction; };
    // Compares with the next night where there is one; the last night looks back at the one
    // before. A plan's only night counts as waxing, and equal fractions do not. The index must be
    // that of a night in the plan.
    if (i + 1 < plan.nights.size()) return lit(i + 1) > lit(i);
    return i == 0 || lit(i) > lit(i - 1);
}

}  // namespace vesperin
