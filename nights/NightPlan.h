#pragma once
// The night plan: each night of a run from noon to noon on the plan's clock,
// its events, darkness and moon-free dark time, made from the run's
// parameters and its moon and sun tables.

#include <optional>
#include <string>
#include <vector>

#include "civil/CivilZone.h"
#include "files/EventTable.h"
#include "files/InitialFile.h"
#include "files/RunError.h"
#include "nights/NightWindow.h"
#include "nights/PlanOptions.h"
#include "nights/TargetNights.h"

namespace vesperin {

struct PlanNight {
    Night night;       // its hours count from `start`
    double start = 0;  // the window, UT day numbers
    double end = 0;
    std::vector<ClockChange> clockChanges;  // inside the window
    double WindowHours() const { return (end - start) * 24; }
};

struct NightPlan {
    RunParameters run;  // the site and dates as INITAL.DAT gives them
    PlanOptions options;
    // The gazetteer's place the site was taken from, as found (outside
    // text), for the header; empty for a site by coordinates or file.
    std::string place;
    std::vector<PlanNight> nights;
    std::vector<TargetPlan> targets;  // each with a result per night
    // Local time less UT on the plan's clock at an instant, minutes: the
    // civil zone's, or the files' zone (local time is UT less zoneHours).
    int OffsetMinutes(double dayNumber) const;
    // A civil clock over the plan's span, kept so that the outputs' many
    // times ask the tz database nothing: its offset from `from` on and each
    // change after it, up to `to`; instants outside ask the zone itself.
    struct ClockSpan {
        double from = 0;
        double to = 0;
        int offsetMinutes = 0;
        std::vector<ClockChange> changes;
    };
    std::optional<ClockSpan> clock;
    // An instant on the plan's clock, to the minute.
    LocalMinute LocalAt(double dayNumber) const;
};

// The ranges a plan's site lies in: longitude and latitude (degrees), and
// the zone (hours), as far as any clock on the Earth is from UT.
inline constexpr double kLargestLongitude = 180;
inline constexpr double kLargestLatitude = 90;
inline constexpr double kLargestZoneHours = 14;

// The nights a plan covers: Gregorian dates throughout, and years in which
// the ephemeris and its Delta T model keep the times within a minute or so.
inline constexpr CivilDate kFirstPlanDate{1600, 1, 1};
inline constexpr CivilDate kLastPlanDate{2500, 12, 31};
// "The plan covers the nights from 1600-01-01 to 2500-12-31".
std::string PlanYearsText();
// Whether `nights` nights from the one of 0h UT day number `first` all lie
// within those dates.
bool WithinPlanYears(double firstDayNumber, int nights);

// Where the site's items of a file stand, for the report.
struct SiteItems {
    int longitude = 0;
    int latitude = 0;
    int zone = 0;
};
// False, naming the item and the file, when a value lies outside its range
// ("Latitude beyond 90 degrees in item 8: INITAL.DAT").
bool CheckSiteRanges(double longitude, double latitude, double zoneHours, const SiteItems& items,
                     const std::string& file, RunError& error);

// The spans of the window that are dark (by the plan's twilight) with the
// moon down, in hours from the window start, in time order.
std::vector<Interval> MoonFreeDarkSpans(const PlanNight& night);

// The day number of 0h UT of the run's first date (its whole day).
float FirstDateDayNumber(const RunParameters& run);
// The date of night k of the run (the first date's calendar), and its weekday
// (0 Sunday to 6 Saturday).
CivilDate DateOfNight(const RunParameters& run, int night);
int WeekdayOfNight(const RunParameters& run, int night);

// The plan of a run and the tables computed for it. False, with the reason,
// when the run is beyond the plan's arithmetic (a first date whose day
// numbers cannot be stepped a day at a time in single precision), outside
// the plan's years, or its site outside CheckSiteRanges.
bool MakeNightPlan(const RunParameters& run, const EventTable& moon, const EventTable& sun,
                   const PlanOptions& options, NightPlan& plan, RunError& error);

// The same from INITAL.DAT, MOON.DAT and SUN.DAT in the current folder; a
// solved plan also refuses a MOON.DAT or SUN.DAT that belongs to another
// site or start date.
bool ReadNightPlan(const PlanOptions& options, NightPlan& plan, RunError& error);

}  // namespace vesperin
