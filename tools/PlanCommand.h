#pragma once
// vesperin plan: a whole run from the command line, no dialog. The options
// become the answers the dialog would have been given; INITAL.DAT, MOON.DAT
// and SUN.DAT are then written by the same routines as moonrise and sunrise
// write them, and the night plan follows.

#include <CLI/CLI.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/Console.h"
#include "files/InitialFile.h"
#include "night/CivilTime.h"
#include "night/PlanSettings.h"

namespace vesperin {

// The options of the night plan as typed, for nightplan and vesperin plan.
struct NightOptions {
    std::string timeZone;  // AREA/CITY
    std::string twilight;
    bool csv = false;
    bool ics = false;
};

// --tz, --twilight, --csv and --ics.
void AddNightOptions(CLI::App& app, NightOptions& options);
// False with a message naming the option when a value does not fit.
bool MakePlanSettings(const NightOptions& options, PlanSettings& settings, std::string& usageError);

// The options of vesperin plan as typed; checked by MakePlanRun.
struct PlanOptions {
    std::string site;  // NAME.loc
    std::string longitude, latitude, zone, name, start, nights;
    std::string directory = ".";
    NightOptions night;
};

void AddPlanOptions(CLI::App& plan, PlanOptions& options);

// A run ready to go: the dialog's parameters, where to write, and the night
// plan's settings.
struct PlanRun {
    RunParameters parameters;
    std::string directory;
    PlanSettings settings;
    std::chrono::system_clock::time_point now;  // stamps PLAN.ICS
};

// Days since 1900 January 0.5 (UT) of an instant of the system clock.
double DayNumberOfInstant(std::chrono::system_clock::time_point instant);

// Checks the options and fills the run. `now` gives the first night when
// --start is absent (today's date at the site). False with a message that
// names the option (a usage error), or with `fileError` set when the site
// file cannot be read.
bool MakePlanRun(const PlanOptions& options, std::chrono::system_clock::time_point now, PlanRun& run,
                 std::string& usageError, RunError& fileError);

// A file error on standard error; gives the exit status, 1.
int ReportPlanError(const RunError& error);

// Runs the command's flow; an exception that would end the program without a
// word (std::bad_alloc, any other std::exception) is reported as a file error
// is, with exit status 1.
int ReportingPlanExceptions(const std::function<int()>& flow);

// Writes the five files in the run's folder and shows the plan. Exit status
// 0, or 1 after a file error reported on standard error.
int RunPlan(Console& console, const PlanRun& run);

}  // namespace vesperin
