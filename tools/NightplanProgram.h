#pragma once
// nightplan as its screen shows it.

#include <optional>
#include <string>

#include "console/Console.h"
#include "nights/PlanOptions.h"
#include "outputs/PlanExports.h"

namespace vesperin {

// The night plan from the three files; `nowDayNumber` (UT) stamps PLAN.ICS.
// The exit status: 0 done, 1 a file error (after its report). A horizon
// profile's file is read first, and refused before anything is written.
int RunNightplan(Console& console, const PlanOptions& options = {}, const PlanExports& exports = {},
                 double nowDayNumber = 0, const std::optional<std::string>& horizonFile = {});

}  // namespace vesperin
