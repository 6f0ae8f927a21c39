#pragma once
// The text of the plan: one line per night, and PLAN.TXT with its header.
//
//   1990-01-01 Mon  17:22SS 18:55TE 21:29MS 05:47TS 07:38SR           32%  08:52VT
//
// The events in time order as ##:## followed by their code, markers for what
// holds all night, the moon's illuminated fraction at local midnight, and last
// the moon-free dark time.

#include <string>
#include <vector>

#include "nights/NightPlan.h"
#include "schedule/Schedule.h"

namespace vesperin {

inline constexpr const char* kPlanTextFileName = "PLAN.TXT";

// A length of time to the nearest minute: "HH:MM".
std::string DurationText(double hours);
// "1990-01-01 Mon"; weekday 0 is Sunday.
std::string DateText(const CivilDate& date, int weekday);
// The text form of a number for people: without the sign position when it
// is positive, with a 0 before a leading decimal point.
std::string NumberText(float value);
// Where a site is, for people: "13.4 E, 52.5 N".
std::string PlaceText(float longitude, float latitude);
// How local time follows from universal time: "UT-7", "UT+10", "UT".
std::string ZoneText(float zoneHours);

// The markers of what holds all night, in this order: "NODARK", "ALLDARK",
// "MOONUP", "MOONDOWN", "SUNUP", "SUNDOWN".
std::vector<const char*> AllNightMarkers(const Night& night);

// "HH:MM" on the plan's clock, `hours` after the night's window start.
std::string ClockText(const NightPlan& plan, const PlanNight& night, double hours);

// A night's line on the plan's clock; a night on which the clocks change
// says so after its moon-free time.
std::string NightLine(const NightPlan& plan, const PlanNight& night);
// The line above the nights, naming the columns, the moonlight's among them
// (solved plans).
std::string ColumnHeadings(bool moonlight = true);

// What the header explains beyond the codes: the classic printout of the
// files' events, or solved events with their cross-check mark and twilight,
// and the plan's clock.
struct PlanLegend {
    bool solved = false;
    bool crossCheck = true;  // the ! mark and its key
    TwilightKind twilight = TwilightKind::Astronomical;
    std::string clock;   // how local time follows from UT; empty: "local time = " and the files' zone
    std::string window;  // how a line runs; empty: noon to noon, local time
};
PlanLegend LegendOf(const NightPlan& plan);

// The header: site, longitude, latitude, zone, first date and the codes.
std::vector<std::string> PlanHeader(const NightPlan& plan);

// The horizon profile's points as the file gave them, "0 12; 40 12; 330 12 65",
// so that a plan can be made again.
std::string HorizonPointsText(const HorizonProfile& profile);
// "Horizon: backyard.hrz, 16 points (...)", the file's name shown safe.
std::string HorizonTitle(const HorizonProfile& profile);
// The lines of every night of the plan, in order, then each target's table
// (for PLAN.TXT and the screen alike; what outside text they hold, a
// target's name, is shown text already).
// With a schedule, each night's blocks follow its line and its summary
// the targets' tables.
std::vector<std::string> PlanLines(const NightPlan& plan, const RunSchedule* schedule = nullptr);
// The whole of PLAN.TXT, lines ended by CR LF; `lines` are the plan's
// PlanLines, which the screen shows too.
std::string PlanText(const NightPlan& plan, const std::vector<std::string>& lines);
// What the screen shows: the site, the column headings, a line per night.
std::vector<std::string> PlanScreenLines(const NightPlan& plan, const std::vector<std::string>& lines);

}  // namespace vesperin
