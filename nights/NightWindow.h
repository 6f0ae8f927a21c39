#pragma once
// One night of the plan: the window from local noon of its date to local noon
// of the next date, the events that fall in it, the spans in which the sun and
// the moon are up and in which it is dark by the plan's twilight, and the
// moon-free dark time. Times are hours counted from the start of the window.

#include <optional>
#include <string>
#include <vector>

#include "civil/CivilDate.h"
#include "files/EventTable.h"

namespace vesperin {

inline constexpr double kWindowHours = 24;
// Local clock time at which a window starts.
inline constexpr double kWindowStartClock = 12;

enum class EventCode { Sunset, TwilightEnds, Moonrise, Moonset, TwilightStarts, Sunrise };

// The two letters that follow an event's time: "SS", "TE", "MR", "MS", "TS", "SR".
const char* CodeLetters(EventCode code);

struct NightEvent {
    EventCode code = EventCode::Sunset;
    double hours = 0;  // from the window start, 0 up to kWindowHours
};

struct Interval {
    double begin = 0;
    double end = 0;
};

// Adds the events of one column of an event file (rise or set) that fall in
// window `night`. A cell of slot s holding local time t lies 24 (s - night) +
// t - 12 hours after the window start: the slot of the night's own date from
// 12:00 on, the next slot before 12:00. A cell with 0 in time, azimuth and flag
// holds no event. A time of -1 marks a date whose search failed; it is added
// to `markers` for the night of its own date.
void CollectEvents(const EventTable& table, int slotCount, int night, EventKind kind, EventCode code,
                   std::vector<NightEvent>& events, std::vector<EventCode>& markers);

// The spans of the window in which a state holds, given the state at the start
// and the events that begin and end it: each `begins` event sets it, each
// `ends` event clears it, whatever it was before. Empty spans are left out.
std::vector<Interval> StateIntervals(bool atStart, const std::vector<NightEvent>& events, EventCode begins,
                                     EventCode ends);
// The rest of the window.
std::vector<Interval> Complement(const std::vector<Interval>& intervals);
// Hours common to two lists of disjoint spans in time order.
double OverlapHours(const std::vector<Interval>& a, const std::vector<Interval>& b);
// The spans common to both, in time order.
std::vector<Interval> Intersection(const std::vector<Interval>& a, const std::vector<Interval>& b);
// The spans of `a` outside every span of `b`, in time order.
std::vector<Interval> Difference(const std::vector<Interval>& a, const std::vector<Interval>& b);
// Total hours of a list of spans.
double TotalHours(const std::vector<Interval>& spans);
// Spans at their nearest whole minutes of the window.
std::vector<Interval> AtWholeMinutes(std::vector<Interval> spans);
// The spans of a minute or more: a shorter one between whole-minute edges is
// an artefact of their rounding (a clock-change night's hours are stretched
// and put back).
std::vector<Interval> WithoutSlivers(std::vector<Interval> spans);

struct NightInput {
    std::vector<NightEvent> events;  // from the files and the twilight search, any order
    std::vector<EventCode> markers;
    bool sunUpAtStart = false;
    bool darkAtStart = false;
    bool moonUpAtStart = false;
    double illuminatedFraction = 0;  // of the moon at local midnight
};

// The moon at an instant of a night, for the chart's curve and shading.
struct MoonSample {
    double hours = 0;                  // from the window start
    double altitudeDegrees = 0;        // its centre, topocentric, no refraction
    // Of the sky at the zenith; below the horizon taken as at it, so that it
    // counts only while the moon is up. Worked out only at the samples that
    // bound a stretch meeting moonlit dark time (the chart's shade); 0 elsewhere.
    double brighteningMagnitudes = 0;
};

// The chart shades moonlit dark time by the moon's brightening of the sky at
// the zenith: the dark colour without, the twilight colour from
// kTwilightShadeMagnitudes on, in steps of kShadeStepMagnitudes between.
inline constexpr double kTwilightShadeMagnitudes = 1.5;
inline constexpr double kShadeStepMagnitudes = 0.1;
// The shade step of a brightening: 0 for none, up to the twilight colour's.
int ShadeStep(double brighteningMagnitudes);

// The samples stand on a grid of kMoonSampleHours from the window's start.
// The shade takes one every kMoonShadeHours over moonlit dark time, and the
// grid's between two whose steps differ, so that a change of shade stands
// where it falls within a quarter hour. The curve, 90 degrees in a row some
// 16 points tall, takes a sample every kMoonCurveHours, and more often where
// a straight line between two would stray from the moon's path by more than
// kMoonCurveToleranceDegrees (a twentieth of a point).
inline constexpr double kMoonSampleHours = 0.25;
inline constexpr double kMoonShadeHours = 0.5;
inline constexpr double kMoonCurveHours = 1;
inline constexpr double kMoonCurveToleranceDegrees = 0.25;
// A stretch of the path more than this below the horizon at both ends is not
// drawn; it keeps its hourly samples.
inline constexpr double kMoonCurveHorizonDegrees = 5;

struct Night {
    CivilDate date;
    // 0 Sunday to 6 Saturday, of the day itself: before 1582 October 15 the
    // run's dates are those of the Julian calendar.
    int weekday = 0;
    std::vector<NightEvent> events;  // in time order
    std::vector<EventCode> markers;  // failed-search markers of the night's date
    std::vector<Interval> sunUp;
    std::vector<Interval> dark;  // sun's centre below the twilight's altitude (-18, -12 or -6 degrees)
    std::vector<Interval> moonUp;
    double illuminatedFraction = 0;
    double freeHours = 0;  // dark and moon down
    // Of the moonlit dark time, the spans in which the moon brightens the sky
    // at the zenith by at most the plan's limit (solved plans).
    std::vector<Interval> usableMoonlit;
    double usableMoonlitHours = 0;
    // The sky at the zenith at the middle of the night's longest dark span,
    // with the moon where it is up, V mag per square arcsecond; none without
    // darkness or in a plan as filed.
    std::optional<double> skyMagnitude;
    // The moon through the night, in time order, on the grid of
    // kMoonSampleHours from the window's start: over moonlit dark time for
    // the shade, and every kMoonCurveHours or closer while the moon is up and
    // an hour either side (solved plans; none in a plan as filed).
    std::vector<MoonSample> moonSamples;
    // No twilight crossing in the window: the darkness state holds throughout.
    bool noTwilightCrossing = false;
    bool noMoonEvent = false;
    bool noSunEvent = false;  // no sunrise or sunset, nor a failed search for one
    // A filed event of the night is more than 2 minutes from the solved one,
    // or has no counterpart (solved plans only).
    bool fileDisagrees = false;
    bool NoDarkness() const { return noTwilightCrossing && dark.empty(); }
    bool DarkThroughout() const { return noTwilightCrossing && !dark.empty(); }
    bool MoonUpThroughout() const { return noMoonEvent && !moonUp.empty(); }
    bool MoonDownThroughout() const { return noMoonEvent && moonUp.empty(); }
    // The sun up from noon to noon (the midnight sun), or down (the polar night).
    bool MidnightSun() const { return noSunEvent && !sunUp.empty(); }
    bool PolarNight() const { return noSunEvent && sunUp.empty(); }
};

Night AssembleNight(const CivilDate& date, NightInput input);
// The same for a window of another length than kWindowHours (a night on
// which the clocks change lasts 23 or 25 hours): the input's hours count
// from the window start up to `windowHours`.
Night AssembleNight(const CivilDate& date, NightInput input, double windowHours);

}  // namespace vesperin
