#pragma once
// The command lines of the night plan: nightplan's options and vesperin
// plan's, bound straight into the plan's records.

#include <CLI/CLI.hpp>

#include <functional>

#include "files/RunError.h"
#include "nights/PlanOptions.h"
#include "outputs/PlanExports.h"
#include "planning/PlanJob.h"

namespace vesperin {

// --tz, --twilight, --csv and --ics. A zone the tz database does not know
// or a twilight kind of no other name is refused naming the option.
void AddPlanOptions(CLI::App& app, PlanOptions& options, PlanExports& exports);

// vesperin plan's options, the plan's among them.
void AddPlanRequest(CLI::App& plan, PlanRequest& request);

// A file error of vesperin plan on standard error; gives the exit status, 1.
int ReportPlanError(const RunError& error);

// Runs vesperin plan's flow; an exception that would end the program without
// a word (std::bad_alloc, any other std::exception) is reported as a file
// error is, with exit status 1.
int ReportingPlanExceptions(const std::function<int()>& flow);

}  // namespace vesperin
