#pragma once
// What PLAN.SVG and PLAN.PDF draw alike: the colours, where a night's
// spans and events stand on its row, the lines its event times go on so
// that none hides another, and where the months begin. A row's axis is the
// civil clock from noon to noon; each drawing scales it to its own units.

#include <functional>
#include <string>
#include <vector>

#include "nights/NightPlan.h"

namespace vesperin {

struct ChartColour {
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const ChartColour&) const = default;
};
// "#rrggbb".
std::string HexColour(ChartColour colour);

inline constexpr ChartColour kDayColour{0xcf, 0xe6, 0xff};
inline constexpr ChartColour kTwilightColour{0x6f, 0x8f, 0xbf};
inline constexpr ChartColour kDarkColour{0x0f, 0x1a, 0x33};
// Orange: far in hue from every blue of the sky, light or dark.
inline constexpr ChartColour kMoonColour{0xff, 0x8c, 0x1a};
inline constexpr ChartColour kMoonEdgeColour{0x7a, 0x3d, 0x00};
inline constexpr ChartColour kHourLineColour{0x9a, 0x9a, 0x9a};
inline constexpr ChartColour kClockChangeColour{0xd6, 0x27, 0x28};
// An hour the clocks skip: no sky at all.
inline constexpr ChartColour kSkippedColour{0xe4, 0xe4, 0xe4};
inline constexpr ChartColour kEventTextColour{0x33, 0x33, 0x33};
inline constexpr ChartColour kMidnightSunColour{0xff, 0xd2, 0x1f};
inline constexpr ChartColour kMidnightSunEdgeColour{0xa0, 0x78, 0x00};
inline constexpr ChartColour kPolarNightEdgeColour{0x8a, 0x9b, 0xc4};

// The altitude curves: the moon's, and a target's in its own chart.
// Yellow: apart from the moon band's orange it crosses, and from the sky.
inline constexpr ChartColour kMoonCurveColour{0xff, 0xe4, 0x5c};
// The moon's curve is drawn over a dark edge, so that it keeps its contrast
// on the day's light blue and the band's orange, and in print.
inline constexpr ChartColour kMoonCurveEdgeColour{0x3a, 0x24, 0x00};
inline constexpr ChartColour kTargetCurveColour{0x3c, 0xe0, 0x5a};
// A target's usable window, along the foot of its row: high in the dark
// and the moon down, and high in the dark with the moon up.
inline constexpr ChartColour kTargetFreeColour{0x1f, 0xb8, 0x3c};
inline constexpr ChartColour kTargetHighColour{0xa6, 0xe8, 0xb2};
// The hours and the sky the observer's horizon hides: the brown of earth
// and bark, apart from every blue of the sky and from the curves.
inline constexpr ChartColour kHiddenColour{0x6b, 0x50, 0x34};
inline constexpr ChartColour kHiddenEdgeColour{0x3d, 0x2b, 0x18};

enum class Sky { Day, Twilight, Dark };
ChartColour SkyColour(Sky sky);

struct SkySpan {
    Interval span;
    Sky sky = Sky::Day;
};

// The window (of `windowHours`) cut into day (sun up), dark, and twilight between.
std::vector<SkySpan> SkySpans(const Night& night, double windowHours = kWindowHours);

// Where a span of the night stands in its row's height: all of it; or,
// where the clocks went back and an hour of the axis comes twice, the
// upper half the first time round and the lower half the second.
enum class Lane { Whole, Upper, Lower };

struct AxisSpan {
    Interval axis;  // axis hours from the window's start, 0 to kWindowHours
    Lane lane = Lane::Whole;
};

// Where a band `wholeHeight` thick stands in a bar `barHeight` tall at
// `barTop`: in its middle, or, `laneHeight` thick, in the middle of the
// lane's half.
struct BandPlace {
    double top = 0;
    double height = 0;
};
BandPlace LaneBand(Lane lane, double barTop, double barHeight, double wholeHeight, double laneHeight);

// A point of an altitude curve. A row's bar stands for the altitudes from
// the horizon at its foot to the zenith at its top.
struct CurvePoint {
    double axis = 0;     // hours: into the night, or on the axis once placed
    double degrees = 0;  // altitude
};
using Curve = std::vector<CurvePoint>;
inline constexpr double kRowTopDegrees = 90;
// The share of a bar's height from its foot at which an altitude stands,
// 0 to 1.
double HeightShare(double degrees);

// The parts of a curve at or above the horizon, cut where it crosses it.
std::vector<Curve> AboveHorizon(const Curve& curve);
// The points of a curve that draw it within `degrees` of every point left
// out: a smooth altitude needs a fifth of its quarter-hour samples.
Curve Simplified(const Curve& curve, double degrees);
// Finer than a pixel of any row.
inline constexpr double kCurveToleranceDegrees = 0.25;

// The axis hours of a night's instants: each stretch between clock changes
// stands at its clock time, so that an event after a change stands under
// its own hour of the axis.
class RowClock {
public:
    explicit RowClock(const PlanNight& night);
    // The axis hour of the instant `hours` into the night.
    double AxisHours(double hours) const;
    // A span of the night (hours into it) on the axis, cut to the axis.
    std::vector<AxisSpan> Place(const Interval& hours) const;
    // A curve through instants of the night (hours into it) on the axis: cut
    // where the clocks change, and to the axis.
    std::vector<Curve> PlaceCurve(const Curve& points) const;
    // Axis hours on which no instant of the night falls: the clocks went forward.
    std::vector<Interval> Skipped() const;
    // At each change, the axis hours between the clock before and the clock
    // after: the hour skipped or the hour repeated.
    std::vector<Interval> Changes() const;

private:
    struct Piece {
        Interval hours;
        double shiftHours = 0;  // axis hours less hours into the night
    };
    std::vector<Piece> pieces_;
};

// A label wanted at `centre`, `width` wide, in the units of the axis.
struct LabelBox {
    double centre = 0;
    double width = 0;
};
struct PlacedLabel {
    double centre = 0;  // moved inside the row where the wanted one is not
    int line = 0;       // 0 under the bar, 1 under that, ...
};
// Each label, in order, kept inside [left, right] and put on the first
// line on which it stays `gap` clear of every label already there.
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelBox>& labels, double left, double right, double gap);

struct RowLabel {
    std::string text;
    double eventAxis = 0;  // where its event stands
    bool polarWords = false;  // "midnight sun" or "polar night", set apart in italics
};
// A row's labels as a drawing places them by its own widths of them: one
// place a label, and the lines they take.
struct RowLabelPlaces {
    std::vector<PlacedLabel> labels;
    int lines = 1;
};

// The colour of the moonlit dark time's shade (kTwilightShadeMagnitudes and
// kShadeStepMagnitudes, by the night's samples).
ChartColour MoonlitColour(double brighteningMagnitudes);
// The shade leaves this share of its band dark at the top, so that a
// moonlit night bright as twilight still shows where the dark begins.
inline constexpr double kDarkEdgeShare = 0.125;

struct ShadedSpan {
    AxisSpan placed;
    ChartColour colour;
    int shadeStep = 0;  // a moonlit span's step of shade, 1 up; 0 for the others
};

// Everything a row shows, on its axis.
struct ChartRow {
    std::vector<std::pair<AxisSpan, Sky>> sky;
    // Over the dark: where the moon is up, its shade; none where the moon
    // adds less than half a step (solved plans only).
    std::vector<ShadedSpan> moonlit;
    bool moonlitDark = false;  // some of its dark time is moonlit, and shaded
    std::vector<AxisSpan> moon;
    std::vector<Curve> moonCurve;  // the moon's altitude where it is up (solved plans only)
    std::vector<Interval> skipped;
    std::vector<Interval> changes;
    std::vector<RowLabel> labels;  // the event times, then the polar word
    bool midnightSun = false;
    bool polarNight = false;
};

// "midnight sun" and "polar night", as the rows and legends say it.
inline constexpr const char* kMidnightSunWords = "midnight sun";
inline constexpr const char* kPolarNightWords = "polar night";

// The row of a night, its labels not yet placed.
ChartRow RowFigures(const NightPlan& plan, const PlanNight& night);
// A row's labels placed: `widthHours` gives a label's width in axis hours;
// `gapHours` is the room kept between two labels of a line.
RowLabelPlaces PlaceRowLabels(const ChartRow& row, const std::function<double(const RowLabel&)>& widthHours,
                              double gapHours);

// A target's altitude through a night where it is up, on the row's axis.
std::vector<Curve> TargetCurve(const PlanNight& night, const TargetNight& target);

// A target's limit through a night against the observer's horizon, on the
// row's axis, where the target is up: the larger of the plan's and the
// profile's at its azimuth, the profile's upper limit where it hides the
// sky from above; and the dark hours above the plan's limit the profile
// hides.
struct HorizonFigure {
    std::vector<Curve> lower;
    std::vector<Curve> upper;
    std::vector<AxisSpan> hidden;
};
HorizonFigure TargetHorizon(const PlanNight& night, const TargetNight& target, const AltitudeLimit& limit);
// Either side of an instant at which the limit bends its curve has a point
// this far from it, hours (a second).
inline constexpr double kHorizonEdgeHours = 1.0 / 3600;

// The targets that get a chart of their own, at most: a chart of a hundred
// targets over a year would be tens of megabytes that nobody reads; every
// target stays in PLAN.TXT and PLAN-TARGETS.CSV.
inline constexpr std::size_t kMostTargetCharts = 12;

// An entry of a legend: its swatch and words. The moonlit swatch runs
// through the shades from no brightening to kTwilightShadeMagnitudes with
// a tick at the plan's brightening limit (`tickShare` of its width).
enum class Swatch { Fill, Box, MidnightSun, PolarNight, Shades, Line, EdgedLine, DashedLine };
struct LegendEntry {
    Swatch swatch = Swatch::Fill;
    ChartColour colour;
    std::string label;
    double tickShare = 0;
};
// The legend of `count` rows from `first`: the sky and the moon, then the
// marks those rows have; without the moon band for a target's rows.
std::vector<LegendEntry> LegendEntries(const NightPlan& plan, const std::vector<ChartRow>& rows, std::size_t first,
                                       std::size_t count, bool moonBand = true);
// The curves of a target's chart and its limit; with a horizon profile the
// limit follows it, and the hours it hides are shaded.
std::vector<LegendEntry> TargetLegendEntries(const TargetPlan& target, const std::optional<HorizonProfile>& horizon);

// Leaves out the moon's own curve from a target page's legend where the target
// is the Moon: its curve is the target's, named once.
void WithoutRepeatedMoonCurve(const TargetPlan& target, std::vector<LegendEntry>& entries);
// Whether a target has a chart: it rises at the site.
bool HasChart(const TargetPlan& target);

// The text over axis hour `hour` (a whole hour): "12", "14", ...
std::string AxisHourText(const NightPlan& plan, int hour);

// The nights of one calendar month of the run.
struct MonthOfNights {
    int year = 0;
    int month = 0;
    std::size_t first = 0;  // index of its first night
    std::size_t count = 0;
};
std::vector<MonthOfNights> MonthsOf(const NightPlan& plan);
// "January 2024".
std::string MonthTitle(const MonthOfNights& month);

// Whether the moon waxes on night `i`: its lit share grows to the next
// night (to this one from the one before, on the last).
bool MoonWaxes(const NightPlan& plan, std::size_t i);

}  // namespace vesperin
