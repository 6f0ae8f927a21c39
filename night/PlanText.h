#pragma once
// The text of the plan: one line per night, and PLAN.TXT with its header.
//
//   1990-01-01 Mon  17:22SS 18:55TE 21:29MS 05:47TS 07:38SR           32%  08:52VT
//
// The events in time order as ##:## followed by their code, markers for what
// holds all night, the moon's illuminated fraction at local midnight, and last
// the moon-free dark time.

#include <functional>
#include <string>
#include <vector>

#include "night/NightPlanOptions.h"
#include "night/NightWindow.h"
#include "night/PlanInput.h"

namespace vesperin {

inline constexpr const char* kPlanTextFileName = "PLAN.TXT";

// Minutes as "HH:MM".
std::string HoursAndMinutes(long minutes);
// Local clock time of an instant of the window, to the nearest minute: "HH:MM".
std::string ClockText(double windowHours);
// A length of time to the nearest minute: "HH:MM".
std::string DurationText(double hours);
// "1990-01-01 Mon".
std::string DateText(const NightDate& date);
// The text form of a number, without its sign position when it is positive.
std::string NumberText(float value);
// How local time follows from universal time: "UT-7", "UT+10", "UT".
std::string ZoneText(float zoneHours);

std::string NightLine(const Night& night);
// The same with the times on another clock: the text of an instant of the
// window, given in hours from its start.
using WindowClock = std::function<std::string(double windowHours)>;
std::string NightLine(const Night& night, const WindowClock& clock);
// The line above the nights, naming the columns.
std::string ColumnHeadings();

// The header: site, longitude, latitude, zone, first date and the codes.
// What the legend explains beyond the codes: the classic printout of the
// files' events, or solved events with their cross-check mark and twilight.
struct PlanLegend {
    bool solved = false;
    TwilightKind twilight = TwilightKind::Astronomical;
    std::string clock;   // how local time follows from UT; empty: "local time = " and the files' zone
    std::string window;  // how a line runs; empty: noon to noon, local time
};

std::vector<std::string> PlanHeader(const InitialValues& parameters, const NightDate& firstDate, int nights,
                                    const PlanLegend& legend = {});

// The whole of PLAN.TXT, lines ended by CR LF.
std::string PlanText(const InitialValues& parameters, const NightDate& firstDate, const std::vector<Night>& nights,
                     const PlanLegend& legend = {});

struct PlannedRun;
struct PlanNight;
// The legend of a planned run: its twilight, and its civil zone's offsets.
PlanLegend LegendOf(const PlannedRun& run);
// A night's line on the run's clock; a night on which the clocks change says
// so after its moon-free time.
std::string PlannedLine(const PlannedRun& run, const PlanNight& night);
// The lines of every night of the run, in order.
std::vector<std::string> PlannedLines(const PlannedRun& run);
// The whole of PLAN.TXT for a planned run, lines ended by CR LF; `lines`
// are the run's PlannedLines, which the screen shows too.
std::string PlanText(const PlannedRun& run, const std::vector<std::string>& lines);

}  // namespace vesperin
