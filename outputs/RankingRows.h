#pragma once
// The ranking a plan's targets were taken from (vesperin plan --best), as
// PLAN.JSON and PLAN.HTML show it: its first rows, each with the figures of
// vesperin best's screen. Filled by the ranking (ranking/RankingText.h).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "civil/CivilDate.h"

namespace vesperin {

// The rows of a ranking a plan shows, or as many as it planned: those of
// vesperin best's screen by default.
inline constexpr std::size_t kRankingRowsShown = 25;

struct RankingRow {
    std::size_t rank = 0;  // from 1
    std::string name;        // the catalogue's, as a plan labels it (outside text)
    std::string commonName;  // the first of the catalogue's, or empty (outside text)
    std::string kind;        // the catalogue's type, or "planet"
    std::optional<double> magnitude;
    std::optional<double> majorAxisArcmin, minorAxisArcmin;
    double usableHours = 0;    // over the run: moon-free and moonlit still good
    double moonFreeHours = 0;  // of them, the moon down
    std::optional<CivilDate> bestNight;  // the night of most usable hours
    double bestNightHours = 0;
    struct Month {
        int year = 0;
        int month = 0;  // 1 to 12
    };
    std::vector<Month> observableMonths;  // those with usable hours
    // The upper transit on the run's middle night, minutes of the local
    // clock after midnight; none where it falls outside that night.
    std::optional<int> transitMinutes;
};

struct PlanRanking {
    std::vector<RankingRow> rows;  // most usable hours first
    std::size_t objectsRanked = 0;
    // What the filters passed over for want of a figure.
    std::size_t withoutMagnitude = 0;
    std::size_t withoutSize = 0;
    double limitDegrees = 30;  // the altitude an object must reach
    double minHours = 0;       // a night counted only with at least these usable hours
    CivilDate transitNight;    // the run's middle night, of the transits
};

}  // namespace vesperin
