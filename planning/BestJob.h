#pragma once
// vesperin best: the catalogue ranked over a run of vesperin plan's site and
// nights, and the filters it shares with vesperin plan --best. The site, the
// dates and the sky's options are checked as vesperin plan's are
// (MakePlanJob); the filters here, every number by the one rule.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "files/RunError.h"
#include "planning/PlanJob.h"
#include "planning/FilterOptions.h"
#include "ranking/Ranking.h"

namespace vesperin {

// vesperin best's options beyond the plan's site and run, as typed.
struct BestRequest {
    TypedRankingFilter filter;
    std::optional<std::string> top;  // rows on the screen; default 25
    bool perMonth = false;
    std::optional<std::string> csv, targetsOut;  // files to write
};

// A ranking ready to go.
struct BestJob {
    PlanJob plan;  // the site, the run and the sky's options; no targets
    RankingFilter filter;
    std::size_t top = 25;
    bool perMonth = false;
    std::optional<std::string> csv, targetsOut;
    std::vector<std::string> cataloguePaths;
};

// Checks vesperin best's request: the site and run as vesperin plan's
// (`site` holds no targets), the filters and the printouts.
bool MakeBestJob(const PlanRequest& site, const BestRequest& request, std::chrono::system_clock::time_point now,
                 BestJob& job, std::string& usageError, RunError& fileError);

// The ranking of a checked plan job's run: its nights solved once, the
// catalogue read whole. False when the catalogue cannot be read.
bool RankJob(const PlanJob& job, const RankingFilter& filter, const std::vector<std::string>& cataloguePaths,
             Ranking& ranking, RunError& error);

// Ranks, shows the table and writes the --csv and --targets-out files, each
// replaced whole. False with the reason when the catalogue cannot be read
// or a file cannot be written.
bool RunBestJob(Console& console, const BestJob& job, RunError& error);

}  // namespace vesperin
