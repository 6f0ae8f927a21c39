/*
 * Turns the typed filters into one RankingFilter, stopping at the first refusal. Kinds are
 * gathered word by word, numbers pass through RangeOption, and the exclusion file is read last.
 * Bad text is reported through usageError and a failed read through fileError, so the caller can
 * tell the two apart.
 */
#include "planning/FilterOptions.h"

#include "files/NearestNames.h"
#include "planning/OptionChecks.h"
#include "targets/Target.h"

namespace vesperin {
namespace {

// The refusal texts below spell this limit out as 100000, so they must change with it.
constexpr double kMostArcmin = 100000;

// A field of view "WxH" in arcminutes, each side above 0.
bool FieldOption(const std::string& text, double& width, double& height, std::string& error) {
    // Splits at the first x of either case: "120x80" gives by = 3, then "120" and "80".
    const std::size_t by = text.find_first_of("xX");
    const std::string refusal = "--fov: '" + EchoedText(text) + "' is no field WxH in arcminutes (120x80)";
    if (by == std::string::npos) {
        error = refusal;
        return false;
    }
    // RangeOption's own message is discarded, so each failure shows the same refusal with the
    // whole text. Its range admits 0, hence the separate tests that both sides are above 0.
    std::string ignored;
    if (!RangeOption("--fov", text.substr(0, by), 0, kMostArcmin, "", width, ignored) ||
        !RangeOption("--fov", text.substr(by + 1), 0, kMostArcmin, "", height, ignored) || width <= 0 ||
        height <= 0) {
        error = refusal;
        return false;
    }
    return true;
}

}  // namespace

bool CheckRankingFilter(const TypedRankingFilter& typed, const std::vector<std::string>& cataloguePaths,
                        RankingFilter& filter, std::string& usageError, RunError& fileError) {
    RankingFilter checked;
    for (const std::string& list : typed.types) {
        std::size_t start = 0;
        // The <= lets an empty last word be checked too: "galaxy," has size 7, so start = 7 still
        // runs once with "" before start = 8 ends the loop.
        while (start <= list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            std::string word = list.substr(start, end - start);
            const std::size_t first = word.find_first_not_of(' ');
            // A word of blanks only becomes "", since substr would throw if given npos as its
            // start.
            word = first == std::string::npos ? "" : word.substr(first, word.find_last_not_of(' ') - first + 1);
            if (!KindsOfWord(word, checked.kinds)) {
                usageError = "--type: '" + EchoedText(word) + "' is no kind of object" +
                             DidYouMean(NearestNames(word, KindWords(), 3)) + " (kinds: galaxy, nebula, cluster, "
                             "planet, or one of the catalogue's: open cluster, globular cluster, planetary "
                             "nebula, supernova remnant, star, star group, galaxy group, double star, other)";
                return false;
            }
            start = end + 1;
        }
    }
    // Shared by the numeric filters below; each copies it out only after its own check has passed.
    double value = 0;
    if (typed.brighterThan) {
        if (!RangeOption("--brighter-than", *typed.brighterThan, -30, 40, "-30 to 40 magnitudes", value, usageError)) {
            return false;
        }
        checked.brighterThanMagnitude = value;
    }
    if (typed.largerThan) {
        if (!RangeOption("--larger-than", *typed.largerThan, 0, kMostArcmin, "0 to 100000 arcminutes", value,
                         usageError)) {
            return false;
        }
        checked.largerThanArcmin = value;
    }
    if (typed.smallerThan) {
        if (!RangeOption("--smaller-than", *typed.smallerThan, 0, kMostArcmin, "0 to 100000 arcminutes", value,
                         usageError)) {
            return false;
        }
        checked.smallerThanArcmin = value;
    }
    if (typed.fov) {
        double width = 0, height = 0;
        if (!FieldOption(*typed.fov, width, height, usageError)) return false;
        checked.fieldWidthArcmin = width;
        checked.fieldHeightArcmin = height;
    }
    if (typed.minHours) {
        if (!RangeOption("--min-hours", *typed.minHours, 0, 24, "0 to 24 hours", value, usageError)) return false;
        checked.minHours = value;
    }
    if (typed.notIn) {
        // Reached only when the typed values have all passed, so a usage error is reported before
        // this file is opened.
        TargetFinder finder(cataloguePaths);
        if (!finder.ReadFile(*typed.notIn, checked.notIn, fileError)) return false;
    }
    filter = std::move(checked);
    return true;
}


}  // namespace vesperin
