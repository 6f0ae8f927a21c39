#include "ranking/Ranking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "astro/Constants.h"
#include "files/EventTable.h"
#include "nights/TargetNights.h"

namespace vesperin {
namespace {

const Catalogue& Committed() {
    static const Catalogue catalogue = [] {
        Catalogue read;
        RunError error;
        if (!ReadCatalogue(std::string(VESPERIN_SOURCE_DIR) + "/targets/data/catalogue.tsv", read, error)) {
            ADD_FAILURE() << error.message;
        }
        return read;
    }();
    return catalogue;
}

RunParameters SiteRun(float longitude, float latitude, float zoneHours, int year, int month, int day, int nights) {
    RunParameters values;
    values.dayCount = float(nights);
    values.longitude = longitude;
    values.latitude = latitude;
    values.latitudeRadians = float(latitude * kDegreesToRadians);
    values.zoneHours = zoneHours;
    values.year = float(year);
    values.month = float(month);
    values.day = float(day);
    return values;
}

// An object's totals as a plan of it counts them: each night's moon-free
// and usable moonlit hours, where the night gives at least minHours.
RankTotals PlannedTotals(const TargetPlan& plan, double minHours) {
    RankTotals totals;
    for (std::size_t n = 0; n < plan.nights.size(); ++n) {
        const TargetNight& night = plan.nights[n];
        const double usable = night.moonFreeHours + night.usableMoonlitHours;
        if (usable <= 0 || usable < minHours) continue;
        totals.usableHours += usable;
        totals.moonFreeHours += night.moonFreeHours;
        if (usable > totals.bestNightHours) {
            totals.bestNightHours = usable;
            totals.bestNight = int(n);
        }
    }
    return totals;
}

// The ranking's totals are the plan's own for the same objects, to the last
// bit: the first 25, and a spread of the rest (those it skipped nights of
// among them, so that a skip that dropped a usable night would show).
TEST(Ranking, TotalsAreThePlansOwn) {
    RankingFilter galaxies;
    galaxies.kinds = {"galaxy"};
    galaxies.brighterThanMagnitude = 10;
    RankingFilter nightsOfTwoHours;
    nightsOfTwoHours.minHours = 2;
    RankingFilter clusters;
    KindsOfWord("cluster", clusters.kinds);
    clusters.kinds.push_back(kPlanetKind);
    PlanOptions avoiding;
    avoiding.moonAvoidance = MoonAvoidance{};
    avoiding.minAltitudeDegrees = 20;
    PlanOptions airmass;
    airmass.maxAirmass = 1.5;
    const struct {
        const char* what;
        RunParameters run;
        RankingFilter filter;
        PlanOptions options;
        std::size_t every;  // of the rest, every so many
    } cases[] = {
        {"Berlin, March, bright galaxies", SiteRun(13.4f, 52.5f, -1, 2027, 3, 1, 30), galaxies, {}, 1},
        {"Cape Town, June, two-hour nights", SiteRun(18.4f, -33.9f, -2, 2027, 6, 1, 12), nightsOfTwoHours, avoiding, 37},
        {"Tromso, autumn, clusters and planets", SiteRun(18.9f, 69.6f, -1, 2026, 10, 20, 20), clusters, airmass, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SolvedNights solved = SolveNights(c.run, EventTable{}, EventTable{}, c.options);
        const Ranking ranking = RankObjects(solved, c.options, c.run.zoneHours, Committed(), c.filter);
        ASSERT_GE(ranking.objects.size(), 25u);
        EXPECT_GT(ranking.objects[0].run.usableHours, 0);
        PlanOptions options = c.options;
        std::vector<const RankedObject*> checked;
        for (std::size_t i = 0; i < ranking.objects.size(); ++i) {
            if (i < 25 || i % c.every == 0) {
                options.targets.push_back(ranking.objects[i].place);
                checked.push_back(&ranking.objects[i]);
            }
        }
        const SolvedNights planned = SolveNights(c.run, EventTable{}, EventTable{}, options);
        ASSERT_EQ(planned.targets.size(), checked.size());
        for (std::size_t i = 0; i < checked.size(); ++i) {
            SCOPED_TRACE(checked[i]->place.label);
            const RankTotals expected = PlannedTotals(planned.targets[i], c.filter.minHours);
            EXPECT_EQ(checked[i]->run.usableHours, expected.usableHours);
            EXPECT_EQ(checked[i]->run.moonFreeHours, expected.moonFreeHours);
            EXPECT_EQ(checked[i]->run.bestNight, expected.bestNight);
            EXPECT_EQ(checked[i]->run.bestNightHours, expected.bestNightHours);
        }
        // Most usable hours first; the months add up to the run.
        for (std::size_t i = 0; i < ranking.objects.size(); ++i) {
            const RankedObject& object = ranking.objects[i];
            if (i > 0) {
                EXPECT_GE(ranking.objects[i - 1].run.usableHours, object.run.usableHours);
            }
            double months = 0;
            for (const RankTotals& month : object.months) months += month.usableHours;
            EXPECT_NEAR(months, object.run.usableHours, 1e-9);
        }
    }
}

// Each month ranked on its own: its order is by that month's hours, and an
// object of no hours in a month is not in its list.
TEST(Ranking, MonthsAreRankedOnTheirOwn) {
    const RunParameters run = SiteRun(-105.0f, 40.0f, 7, 2027, 1, 15, 60);
    RankingFilter filter;
    filter.kinds = {"globular cluster"};
    const PlanOptions options;
    const SolvedNights solved = SolveNights(run, EventTable{}, EventTable{}, options);
    const Ranking ranking = RankObjects(solved, options, run.zoneHours, Committed(), filter);
    ASSERT_EQ(ranking.months.size(), 3u);  // January, February, March
    EXPECT_EQ(ranking.months[1].month, 2);
    for (std::size_t m = 0; m < ranking.months.size(); ++m) {
        const std::vector<const RankedObject*> order = MonthOrder(ranking, m);
        ASSERT_FALSE(order.empty());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_GT(order[i]->months[m].usableHours, 0);
            if (i > 0) {
                EXPECT_GE(order[i - 1]->months[m].usableHours, order[i]->months[m].usableHours);
            }
        }
    }
}

}  // namespace
}  // namespace vesperin

namespace vesperin {
namespace {

// A brute force's ranking (make_ranking_fixture.py: PyEphem every minute,
// the moonlight model written out apart): each object's usable minutes.
// A run's total from minutes sampled at their starts: each span's ends may
// each be a minute off, over 30 nights of one or two spans each (the
// largest difference found is 15 minutes, at Cape Town).
constexpr double kTotalMinutes = 20;
// Objects this close by the brute force's count are a tie: the circumpolar
// ones share every span but a few ends, each counted to within a minute.
constexpr double kTieMinutes = 3;

struct ReferenceRow {
    std::string name;
    double minutes = 0;
    double moonFreeMinutes = 0;
};

std::map<std::string, std::vector<ReferenceRow>> ReferenceRankings() {
    std::ifstream in(std::string(VESPERIN_SOURCE_DIR) + "/ranking/tests/data/ranking_reference.csv");
    std::map<std::string, std::vector<ReferenceRow>> sites;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
        sites[cells[0]].push_back({cells[6], std::stod(cells[7]), std::stod(cells[8])});
    }
    return sites;
}

// The first ten agree with the brute force: the object at each rank has, by
// the brute force's own count, the minutes of the brute force's object at
// that rank, near ties aside; and every object's total agrees.
TEST(Ranking, OrderHoldsAgainstABruteForce) {
    const std::map<std::string, std::vector<ReferenceRow>> reference = ReferenceRankings();
    ASSERT_EQ(reference.size(), 2u);
    const struct {
        const char* code;
        RunParameters run;
    } sites[] = {
        {"BER", SiteRun(13.4f, 52.5f, -1, 2027, 3, 1, 30)},
        {"CPT", SiteRun(18.4f, -33.9f, -2, 2027, 6, 1, 30)},
    };
    RankingFilter filter;
    filter.brighterThanMagnitude = 9;
    for (const auto& site : sites) {
        SCOPED_TRACE(site.code);
        const std::vector<ReferenceRow>& rows = reference.at(site.code);
        std::map<std::string, const ReferenceRow*> byName;
        for (const ReferenceRow& row : rows) byName[row.name] = &row;
        const PlanOptions options;
        const SolvedNights solved = SolveNights(site.run, EventTable{}, EventTable{}, options);
        const Ranking ranking = RankObjects(solved, options, site.run.zoneHours, Committed(), filter);
        std::vector<const RankedObject*> objects;
        for (const RankedObject& object : ranking.objects) {
            if (!object.place.SolarSystem()) objects.push_back(&object);
        }
        ASSERT_EQ(objects.size(), rows.size());
        double largest = 0;
        for (const RankedObject* object : objects) {
            const ReferenceRow& row = *byName.at(object->place.label);
            largest = std::max(largest, std::fabs(object->run.usableHours * 60 - row.minutes));
            EXPECT_NEAR(object->run.moonFreeHours * 60, row.moonFreeMinutes, kTotalMinutes) << row.name;
        }
        EXPECT_LE(largest, kTotalMinutes);
        for (std::size_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_NEAR(byName.at(objects[i]->place.label)->minutes, rows[i].minutes, kTieMinutes)
                << objects[i]->place.label << " against " << rows[i].name;
        }
    }
}

}  // namespace
}  // namespace vesperin
