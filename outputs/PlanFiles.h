#pragma once
// A plan's files as one set: PLAN.TXT and PLAN.SVG, and PLAN.CSV (with
// PLAN-TARGETS.CSV for a plan of targets), PLAN.ICS, PLAN.PDF, PLAN.JSON and
// PLAN.HTML when asked for; an export of an earlier plan that this one does
// not write goes in the same commit, so the folder never holds a CSV or
// calendar of another plan beside this one.
// Each name is one of the set's (kSetFileNames in files/CommitRecord.h): a
// new file of the plan is added there too, or its commit is refused.

#include <string>
#include <vector>

#include "files/FileSet.h"
#include "nights/NightPlan.h"
#include "outputs/PlanExports.h"
#include "outputs/RankingRows.h"
#include "schedule/Schedule.h"

namespace vesperin {

// Adds the plan's files to `files`, and the removal of stale exports.
// `lines` are the plan's PlanLines; `nowDayNumber` (UT) stamps the calendars;
// a schedule adds PLAN-SCHEDULE.CSV to the spreadsheets; the ranking the
// targets came from (--best) goes into PLAN.JSON and PLAN.HTML.
void StagePlanFiles(const NightPlan& plan, const PlanExports& exports, const std::vector<std::string>& lines,
                    double nowDayNumber, FileSet& files, const RunSchedule* schedule = nullptr,
                    const PlanRanking* ranking = nullptr);

// "PLAN.TXT and PLAN.SVG", with the exports asked for.
std::string PlanFileNames(const NightPlan& plan, const PlanExports& exports, bool scheduled = false);

}  // namespace vesperin
