#pragma once
// A ranking's printouts: the screen's table (the whole run, or each month of
// it), its spreadsheet (every object) and a targets file of its first
// objects that vesperin plan --targets takes.

#include <cstddef>
#include <string>
#include <vector>

#include "outputs/RankingRows.h"
#include "ranking/Ranking.h"

namespace vesperin {

// The first `top` rows of the run's ranking, or with `perMonth` of each
// month's, under a heading that names the run, the limit and what the
// filters passed over for want of a magnitude or a size.
std::vector<std::string> RankingLines(const Ranking& ranking, const std::string& siteName, std::size_t top,
                                      bool perMonth);

// Every object of the ranking, a row each, with a header row (CR LF lines).
std::string RankingCsv(const Ranking& ranking);

// The first `top` objects with usable hours, a name a line, in rank order,
// under a comment.
std::string RankingTargets(const Ranking& ranking, std::size_t top);

// The first `top` objects with usable hours as a plan's printouts show them.
PlanRanking RankingRowsOf(const Ranking& ranking, std::size_t top);

}  // namespace vesperin
