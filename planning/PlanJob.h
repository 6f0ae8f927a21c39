#pragma once
// vesperin plan: a whole run without a dialog. The request's values become
// the answers the dialog would have been given; INITAL.DAT, MOON.DAT and
// SUN.DAT are made by the same routines as moonrise and sunrise make them,
// the night plan from those same tables, and all the files are committed
// as one set.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "files/InitialFile.h"
#include "files/RunError.h"
#include "nights/PlanOptions.h"
#include "outputs/PlanExports.h"
#include "planning/FilterOptions.h"
#include "planning/OptionChecks.h"
#include "ranking/Ranking.h"
#include "targets/Catalogue.h"

namespace vesperin {

// vesperin plan's values as typed; checked by MakePlanJob.
struct PlanRequest {
    std::string site;  // NAME.loc
    std::string place;  // a place of the gazetteer, "Hanover, DE" (PlanPlace.h)
    std::string longitude, latitude, zone, name;
    std::optional<std::string> start, nights;  // given, even empty, or not
    std::string directory = ".";
    PlanOptions options;  // the flags; the values are typed
    PlanExports exports;
    TypedPlanOptions typedOptions;
    // The gazetteer's place the site was taken from, as found (PlanPlace.h).
    std::string placeFound;
    // The targets as typed: names or "RA DEC" (--target), a place typed
    // apart (--ra, --dec, --target-name), a file of them (--targets); how
    // high they must stand (--min-altitude, or --max-airmass instead).
    std::vector<std::string> targets;
    std::optional<std::string> rightAscension, declination, targetName, targetsFile;
    std::optional<std::string> minAltitude, maxAirmass;
    std::optional<std::string> horizonFile;  // the observer's horizon profile (--horizon)
    // The schedule of the targets (--schedule) and its rules as typed:
    // --min-block, --flip-pause, --switch-cost, minutes.
    bool schedule = false;
    std::optional<std::string> minBlock, flipPause, switchCost;
    std::vector<std::string> cataloguePaths = CataloguePaths();  // read only for a target's name
    // --best N: the first N of the catalogue's ranking over the run (as
    // vesperin best ranks it, with these filters) are the targets.
    std::optional<std::string> best;
    TypedRankingFilter bestFilter;
};

// A run ready to go: the dialog's parameters, where to write, the plan's options.
struct PlanJob {
    RunParameters parameters;
    std::string directory;
    PlanOptions options;
    PlanExports exports;
    std::string placeFound;
    std::chrono::system_clock::time_point now;  // stamps PLAN.ICS
    // With --best, the ranking its targets were taken from, for the printouts.
    std::optional<Ranking> ranking;
    // What the plan took otherwise than typed, for standard error: a target
    // named twice, planned once.
    std::vector<std::string> notes;
};

// Days since 1900 January 0.5 (UT) of an instant of the system clock.
double DayNumberOfInstant(std::chrono::system_clock::time_point instant);

// Checks the request and fills the job. `now` gives the first night when
// no start is given (today's date at the site). The targets go into the
// options in the order --target, --ra and --dec, --targets; with --best,
// the ranking's first objects instead (the nights are solved for it). False with a
// message that names the option (a usage error: an unknown name, with the
// nearest ones), or with `fileError` set when the site file, the file of
// targets, the horizon profile or the catalogue cannot be read, or a line
// of the file of targets or of the profile is refused.
bool MakePlanJob(const PlanRequest& request, std::chrono::system_clock::time_point now, PlanJob& job,
                 std::string& usageError, RunError& fileError);

// Makes every file in the job's folder as one set and shows the plan's
// lines. False, with the reason, when a file cannot be read or written;
// the folder then keeps its earlier files.
bool RunPlanJob(Console& console, const PlanJob& job, RunError& error);

}  // namespace vesperin
