#pragma once
// The filters of a ranking, vesperin best's and vesperin plan --best's, as
// typed and checked: the kinds by word, every number by the one rule.

#include <optional>
#include <string>
#include <vector>

#include "files/RunError.h"
#include "ranking/RankingFilter.h"

namespace vesperin {

// The filters as typed.
struct TypedRankingFilter {
    std::vector<std::string> types;  // --type: words, each alone or a comma-separated list
    std::optional<std::string> brighterThan, largerThan, smallerThan, fov, minHours;
    std::optional<std::string> notIn;  // a file of targets, as --targets takes
};

// Checks the filters into a filter record. False with a usage error naming
// the option, or with `fileError` when the --not-in file or the catalogue
// it names objects of cannot be read.
bool CheckRankingFilter(const TypedRankingFilter& typed, const std::vector<std::string>& cataloguePaths,
                        RankingFilter& filter, std::string& usageError, RunError& fileError);

}  // namespace vesperin
