#pragma once
// The catalogue ranked by the usable hours of a run: each object's dark time
// at or above the plan's limit with the moon down, and its moonlit dark time
// still good, summed over the nights, from the very routine that gives a
// plan's target its nights (nights/TargetNights.h). The nights' sun, moon
// and moonlight are solved once for all objects; an object's night is solved
// only where its place can reach the limit in the dark. Per object only its
// totals are kept: for the run and for each calendar month of it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "civil/CivilDate.h"
#include "files/InitialFile.h"
#include "nights/PlanOptions.h"
#include "nights/SolvedNights.h"
#include "ranking/RankingFilter.h"
#include "targets/Catalogue.h"

namespace vesperin {

// An object's usable hours over some nights.
struct RankTotals {
    double usableHours = 0;    // moon-free and moonlit still good
    double moonFreeHours = 0;  // of them, the moon down
    int bestNight = -1;        // the night of most usable hours, an index of Ranking::nights; none without
    double bestNightHours = 0;
    // The object's upper transit on the middle night of these nights,
    // minutes of the local clock after midnight; none for a planet whose
    // transit falls outside that night's window.
    std::optional<int> transitMinutes;
};

// An object as the ranking shows it.
struct RankedObject {
    TargetPlace place;           // as a plan takes it (its label the catalogue's name)
    std::string commonName;      // the first of the catalogue's, or empty
    std::string kind;            // the catalogue's type, or "planet"
    std::optional<double> magnitude;
    std::optional<double> majorAxisArcmin, minorAxisArcmin;
    RankTotals run;
    std::vector<RankTotals> months;  // one per month of Ranking::months
};

// A calendar month of the run.
struct RankMonth {
    int year = 0;
    int month = 0;  // 1 January to 12 December
};

struct Ranking {
    std::vector<CivilDate> nights;  // the date of each night of the run
    std::vector<RankMonth> months;  // the calendar months its nights fall in, in order
    std::vector<int> monthOfNight;  // of each night, an index of months
    std::vector<std::size_t> middleOfMonth;  // of each month, the night in its middle
    std::size_t middleNight = 0;             // of the run
    // Every object taken, most usable hours over the run first (then most
    // moon-free, then the catalogue's order).
    std::vector<RankedObject> objects;
    // What the filters passed over for want of a figure.
    std::size_t withoutMagnitude = 0;
    std::size_t withoutSize = 0;
    double limitDegrees = 30;  // the altitude an object must reach
    std::string horizonFile;   // the profile's file as given (outside text), empty without one
    double minHours = 0;       // a night counted only with at least these usable hours
};

// The catalogue's objects (and the planets, where the filter takes them)
// ranked over the nights of a solved run (SolveNights without targets; its
// sky kept), with the options it was solved with. `zoneHours` is the
// files' zone (UT less it is local time) where the options have no civil zone.
Ranking RankObjects(const SolvedNights& solved, const PlanOptions& options, double zoneHours,
                    const Catalogue& catalogue, const RankingFilter& filter);

// The objects in the order of one month's usable hours (most first, then
// moon-free, then the run's order), those with none left out.
std::vector<const RankedObject*> MonthOrder(const Ranking& ranking, std::size_t month);

// The months an object is observable in: those with usable hours.
std::vector<std::size_t> ObservableMonths(const RankedObject& object);

}  // namespace vesperin
