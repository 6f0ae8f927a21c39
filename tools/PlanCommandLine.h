#pragma once
// The command lines of the night plan: nightplan's options and vesperin
// plan's, bound into the plan's records (the flags) and as typed texts that
// planning/ checks (OptionChecks.h, PlanJob.h).

#include <CLI/CLI.hpp>

#include <functional>

#include "files/RunError.h"
#include "outputs/PlanExports.h"
#include "planning/OptionChecks.h"
#include "planning/BestJob.h"
#include "planning/PlanJob.h"

namespace vesperin {

// The options nightplan and vesperin plan share: --tz, --twilight, the
// moonlight's (--extinction, --dark-sky, --moon-brightening,
// --moon-avoidance) and the exports (--csv, --ics, --ics-moonlit, --pdf,
// --paper). The flags go into the exports; the values are bound as typed,
// for CheckPlanOptions.
void AddPlanOptions(CLI::App& app, PlanExports& exports, TypedPlanOptions& typed);

// The sky's options alone (--tz, --twilight, the moonlight's) and the
// exports alone: AddPlanOptions is the two.
void AddSkyOptions(CLI::App& app, TypedPlanOptions& typed);
void AddExportOptions(CLI::App& app, PlanExports& exports, TypedPlanOptions& typed);

// The site and the run of vesperin plan: --site, --lon, --lat, --zone,
// --name, --start, --nights.
void AddSiteAndRun(CLI::App& app, PlanRequest& request);

// How high a target must stand: --min-altitude, or --max-airmass instead.
void AddLimitOptions(CLI::App& app, PlanRequest& request);

// The filters of a ranking: --type, --brighter-than, --larger-than,
// --smaller-than, --fov, --min-hours, --not-in.
void AddFilterOptions(CLI::App& app, TypedRankingFilter& filter);

// --horizon FILE, the observer's horizon profile, read before the plan is made.
void AddHorizonOption(CLI::App& app, std::optional<std::string>& file);

// vesperin plan's options, the plan's among them.
void AddPlanRequest(CLI::App& plan, PlanRequest& request);

// vesperin best's options: the site, the run, the sky and the limit as
// vesperin plan's, the filters, and what is shown and written.
void AddBestRequest(CLI::App& best, PlanRequest& site, BestRequest& request);

// A file error of vesperin plan on standard error; gives the exit status, 1.
int ReportPlanError(const RunError& error, const char* program = "vesperin plan");

// Runs vesperin plan's flow; an exception that would end the program without
// a word (std::bad_alloc, any other std::exception) is reported as a file
// error is, with exit status 1.
int ReportingPlanExceptions(const std::function<int()>& flow);

}  // namespace vesperin
