#pragma once
// A night plan with its windows and its clock, for the outputs that show
// instants: each window from noon to noon on the plan's clock (civil noon in a
// civil zone, so that a night on which the clocks change lasts 23 or 25
// hours), and every instant shown on that clock.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/InitialFile.h"
#include "files/RunError.h"
#include "night/CivilTime.h"
#include "night/NightPlan.h"
#include "night/NightWindow.h"
#include "night/PlanSettings.h"

namespace vesperin {

struct PlanNight {
    Night night;       // its hours count from `start`
    double start = 0;  // the window, UT day numbers
    double end = 0;
    std::vector<ClockChange> clockChanges;  // inside the window
    double WindowHours() const { return (end - start) * 24; }
};

// The spans of the window that are dark (by the plan's twilight) with the
// moon down, in hours from the window start, in time order.
std::vector<Interval> MoonFreeDarkSpans(const PlanNight& night);

// The clock of a plan: a fixed zone (local time is UT less zoneHours), or a
// zone's civil time.
class PlanClock {
public:
    PlanClock(double zoneHours, std::optional<CivilZone> civilZone);

    // Local time less UT at an instant, minutes.
    int OffsetMinutes(double dayNumber) const;
    // "HH:MM" on the clock, `hours` after the window start.
    std::string ClockText(const PlanNight& night, double hours) const;
    // ISO 8601 local time with its offset, to the minute: "2024-03-31T21:04+02:00".
    std::string IsoText(double dayNumber) const;

private:
    double zoneHours_;
    std::optional<CivilZone> civilZone_;
};

struct PlannedRun {
    InitialValues parameters;
    NightDate firstDate;
    PlanSettings settings;
    PlanLegend legend;
    std::vector<PlanNight> nights;
    PlanClock Clock() const;
};

// The plan of the files in the current directory (ReadNightPlan); false,
// with the reason, when a file cannot be read or does not fit the run.
bool ReadPlannedRun(const PlanSettings& settings, PlannedRun& run, RunError& error);

// What the screen shows: the site, the column headings, a line per night.
// `lines` are the run's PlannedLines (PlanText.h).
std::vector<std::string> PlannedScreenLines(const PlannedRun& run, const std::vector<std::string>& lines);

// PLAN.TXT and PLAN.SVG, and PLAN.CSV and PLAN.ICS when asked for, replaced
// together once all are complete. `nowDayNumber` (UT) stamps the calendar.
// `show`, where given, is handed the PlannedScreenLines one by one before
// any file is written.
bool WritePlannedFiles(const PlannedRun& run, double nowDayNumber, RunError& error,
                       const std::function<void(const std::string&)>& show = {});

}  // namespace vesperin
